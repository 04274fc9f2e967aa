#pragma once
// A file that only a finished write replaces. While one is there, the work goes to a fresh
// file beside it ("track.partial.TXT" for "track.TXT"), which Commit() flushes to the disk and
// renames over it in one step; a write that fails or is stopped leaves the old file as it
// was, and what it wrote under SidePath(). Without a file there, the work goes to the name
// itself, unless AlwaysBeside is asked for. Devices and pipes are written as they are. The
// file beside takes the mode (and, where it may, the owner) of the file it is to replace.

#include <optional>
#include <string>

#include "app/cli/partial_files.h"

namespace cli {

class TSafeOutputFile {
public:
    enum class TPlacement { BesideAnExistingFile, AlwaysBeside };

    explicit TSafeOutputFile(std::string path,
                             TPlacement placement = TPlacement::BesideAnExistingFile,
                             TAtSignal atSignal = TAtSignal::Keep);
    ~TSafeOutputFile();
    TSafeOutputFile(const TSafeOutputFile&) = delete;
    TSafeOutputFile& operator=(const TSafeOutputFile&) = delete;

    // The name asked for.
    const std::string& Path() const { return path_; }
    // Where to write: the name asked for, or the file beside it, created empty for us.
    const std::string& WritePath() const { return writePath_; }
    bool Beside() const { return writePath_ != path_; }
    // Written where it is, never renamed nor read back: a device, a pipe, standard output.
    bool InPlace() const { return inPlace_; }

    // Makes what was written the file at Path(): on the disk first, then in place. Empty on
    // success, else the system's reason.
    std::optional<std::string> Commit();
    // Removes the file written beside; Path() stays as it was.
    void Discard();

    // Leaves the file written beside where it is, for good, and says nothing of it at a signal.
    void Keep();

    // "track.partial.TXT" for "track.TXT", "out.partial" for "out"; `n` > 1 adds "-n".
    static std::string SideName(const std::string& path, int n);

private:
    std::string path_;
    std::string target_;  // what Commit() renames over: the file behind a link
    std::string writePath_;
    bool created_ = false;  // the file beside is ours to remove
    bool inPlace_ = false;
};

}  // namespace cli
