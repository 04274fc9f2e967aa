#pragma once
// A file that this process can read but not write. Without root, chmod 0444 is enough; root
// walks through file modes, so then the file lies on a tmpfs remounted read-only.

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/scratch_mount.h"
#include "support/temp_dir.h"

class ReadOnlyFile {
public:
    // Creates `name` holding `bytes`; Ready() tells whether it could be made read-only.
    ReadOnlyFile(const std::string& name, const std::string& bytes) {
        if (::geteuid() != 0) {
            path_ = dir_ / name;
            WriteFile(path_, bytes);
            ready_ = ::chmod(path_.c_str(), 0444) == 0;
            return;
        }
        mount_ = std::make_unique<ScratchMount>(64 * 1024);
        if (!mount_->Mounted()) {
            return;
        }
        path_ = *mount_ / name;
        WriteFile(path_, bytes);
        ready_ = mount_->MakeReadOnly();
    }

    bool Ready() const { return ready_; }
    const std::string& Path() const { return path_; }

private:
    TempDir dir_;
    std::unique_ptr<ScratchMount> mount_;
    std::string path_;
    bool ready_ = false;
};

#define REQUIRE_READ_ONLY_FILE(f)                                                            \
    do {                                                                                     \
        if (!(f).Ready())                                                                    \
            GTEST_SKIP() << "as root, a read-only file needs a tmpfs mount (CAP_SYS_ADMIN)"; \
    } while (0)
