/*
 * Flushes the folder that holds a file, so that a name just created or renamed there lasts through
 * a power loss.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "app/cli/durable_file.h"

namespace cli {

bool SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace cli
