#include <io.h>
#include <windows.h>

#include <string>

#include "app/cli/durable_file.h"

namespace cli {

bool SyncStream(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool SyncPath(const std::string& path) {
    // Writing needs write access, which FlushFileBuffers asks for.
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool synced = FlushFileBuffers(handle) != 0;
    return CloseHandle(handle) != 0 && synced;
}

bool SyncFolderOf(const std::string&) {
    // NTFS journals its folder entries; Windows has no call to flush a folder.
    return true;
}

}  // namespace cli
