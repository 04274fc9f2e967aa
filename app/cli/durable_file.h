#pragma once
// Getting a file's bytes onto the disk before anything relies on them: the file's data and
// the folder entry that names it. Each system's backend does what it can.

#include <cstdio>
#include <string>

namespace cli {

// Flushes the stream, then asks the system to write the file's data to the disk.
bool SyncStream(std::FILE* file);
// The same for a closed file, by its path.
bool SyncPath(const std::string& path);
// The folder that holds `path`, so that a new or renamed entry survives a power cut.
bool SyncFolderOf(const std::string& path);

}  // namespace cli
