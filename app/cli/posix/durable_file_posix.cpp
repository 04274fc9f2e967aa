#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "app/cli/durable_file.h"

namespace cli {

namespace {

bool SyncDescriptorOf(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool SyncStream(std::FILE* file) {
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool SyncPath(const std::string& path) {
    return SyncDescriptorOf(path, O_RDONLY);
}

bool SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    return SyncDescriptorOf(folder.string(), O_RDONLY | O_DIRECTORY);
}

}  // namespace cli
