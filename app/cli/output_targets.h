#pragma once
// The files a command names, looked at before anything is opened: one file named twice (under
// any names: links, "./x", "sub/../x", a hard link), a file the user marked read-only, and a
// target that is not a file on the disk (standard output, a pipe, a FIFO, a device), which is
// written in place and cannot be read back.

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct TNamedTarget {
    std::string option;  // "--gpx", or "CAPTURE" for an input
    std::string given;   // as the user gave it
    std::string path;    // the name opened ("t.TXT" for --capture t)
};

// "--capture t and --gpx t.TXT name one file; give each its own" for the first two that lead
// to one file: an output against every other output and every input. Devices and pipes may
// be named twice: nothing is replaced there.
std::optional<std::string> OneFileTwice(const std::vector<TNamedTarget>& outputs,
                                        const std::vector<TNamedTarget>& inputs);

// The first output already there that may not be replaced: "--gpx t.gpx: File access denied.",
// as the window says it.
std::optional<std::string> ReadOnlyTarget(const std::vector<TNamedTarget>& outputs);

// The first output that is not a file on the disk.
std::optional<TNamedTarget> NotOnDisk(const std::vector<TNamedTarget>& outputs);

}  // namespace cli
