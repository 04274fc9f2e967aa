#pragma once
// Small tmpfs mounts for file failures that root would otherwise walk through: a full disk,
// and a read-only file system. Needs root (as on CI); otherwise the test skips.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

class ScratchMount {
public:
    // A tmpfs of `bytes` capacity at a fresh folder.
    explicit ScratchMount(size_t bytes) {
        mountPoint_ = dir_ / "mnt";
        std::filesystem::create_directory(mountPoint_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScratchMount() {
        if (mounted_) {
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    std::string operator/(const std::string& name) const { return mountPoint_ + "/" + name; }

    // From now on every write is refused with EROFS.
    bool MakeReadOnly() {
        return ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Fills the file system up to its last byte.
    void Fill() { WriteFile(*this / "filler", std::string(1 << 22, 'f')); }

private:
    TempDir dir_;
    std::string mountPoint_;
    bool mounted_ = false;
};

#define REQUIRE_SCRATCH_MOUNT(m)                           \
    do {                                                   \
        if (!(m).Mounted())                                \
            GTEST_SKIP() << "needs root to mount a tmpfs"; \
    } while (0)
