#pragma once
// The few file steps that the shell's safe output files need beyond the window's text files,
// one backend per system. Paths are UTF-8, as everywhere in the program.

#include <optional>
#include <string>

namespace cli {

enum class TFileKind { None, Regular, Other };

// What `path` names now, following links. The system's own names (/dev, /proc) are Other.
TFileKind KindOfFile(const std::string& path);

// The file that `path` leads to, links followed (also a dangling one, to where it would make
// the file), so that a rename replaces the file rather than the link; `path` itself where
// there is nothing to follow.
std::string FileBehind(const std::string& path);

enum class TCreated { Created, NameTaken, Failed };
// Creates `path` empty for us, only where nothing has that name yet (not even a dangling
// link), in one step with the check. The new file takes the mode, and where the system lets
// us, the owner of `like` (a file it replaces later); "" for the usual ones.
TCreated CreateNewFile(const std::string& path, const std::string& like = "");

// Whether the user may have the file at `path` replaced: a file marked read-only is not,
// even where the system would let us write it.
bool MayReplace(const std::string& path);

// Puts the bytes of the file at `path` on the disk. Empty on success, else the system's reason.
std::optional<std::string> FlushFileToDisk(const std::string& path);

// Renames `from` over `to` in one step, so `to` is always either the old file or the new one,
// and puts the rename itself on the disk. Empty on success, else the system's reason.
std::optional<std::string> RenameOver(const std::string& from, const std::string& to);

void RemoveFile(const std::string& path);

// Whether both names lead to one file: the same existing file, or the same place.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace cli
