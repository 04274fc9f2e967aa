#pragma once
// A new file's folder entry onto the disk, so that the file is still there after a power cut;
// the file's own bytes go with FlushFileToDisk (file_steps.h). Each system's backend.

#include <string>

namespace cli {

// The folder that holds `path`.
bool SyncFolderOf(const std::string& path);

}  // namespace cli
