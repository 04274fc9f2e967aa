// The open-file limit on Win32, the C runtime's table of descriptors filled by opening the same
// file until an opening is refused, and the small disk that with_scratch_disk.sh mounted.

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../file_limits.h"
#include "platform/text_file.h"

int CodeOfAnOpeningBeyondTheLimit(const std::string& path) {
    std::vector<std::unique_ptr<platform::TTextFile>> open;
    int code = 0;
    while (code == 0 && open.size() < 20000) {
        open.push_back(std::make_unique<platform::TTextFile>());
        open.back()->AssignFile(path);
        open.back()->Reset();
        code = open.back()->IOResult();
    }
    return code;
}

struct SmallDisk::Mount {};

SmallDisk::SmallDisk() = default;
SmallDisk::~SmallDisk() = default;

// TRELVIK_SCRATCH_DISK is a Linux path; Wine's Z: drive reaches it.
std::string SmallDisk::Folder() const {
    const char* unixPath = std::getenv("TRELVIK_SCRATCH_DISK");
    if (unixPath == nullptr || *unixPath == '\0') {
        return {};
    }
    std::string path = std::string("Z:") + unixPath + "/";
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

const int kFullDiskWriteCode = ERROR_DISK_FULL;
