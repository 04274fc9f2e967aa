// The open-file limit on Linux, RLIMIT_NOFILE lowered to nothing for one opening, and a small
// tmpfs for a full disk.

#include <sys/resource.h>

#include "file_limits.h"
#include "platform/text_file.h"
#include "support/scratch_mount.h"

int CodeOfAnOpeningBeyondTheLimit(const std::string& path) {
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &tight);
    platform::TTextFile file;
    file.AssignFile(path);
    file.Reset();
    const int code = file.IOResult();
    setrlimit(RLIMIT_NOFILE, &saved);
    return code;
}

struct SmallDisk::Mount {
    ScratchMount tmpfs{64 * 1024};
};

SmallDisk::SmallDisk() : mount_(std::make_unique<Mount>()) {}
SmallDisk::~SmallDisk() = default;

std::string SmallDisk::Folder() const {
    return mount_->tmpfs.Mounted() ? mount_->tmpfs / "" : std::string();
}

const int kFullDiskWriteCode = platform::ioDiskFull;
