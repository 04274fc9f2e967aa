#pragma once
// A private XDG_CONFIG_HOME whose ports folder links every port name of the drop-down, COM1
// to COM32, to a target that does not exist. A test that forgets to link the port it opens
// then gets "Error opening serial port", never one of the machine's own /dev/ttyS*.
// The old value of XDG_CONFIG_HOME comes back when it goes.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

class PrivateConfigHome {
public:
    static constexpr int kPortCount = 32;

    PrivateConfigHome() {
        if (const char* old = getenv("XDG_CONFIG_HOME")) {
            old_ = old;
        }
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
        std::filesystem::create_directories(Ports());
        for (int n = 1; n <= kPortCount; ++n) {
            std::filesystem::create_symlink(dir_.Path() / "missing",
                                            Ports() / ("COM" + std::to_string(n)));
        }
    }
    ~PrivateConfigHome() {
        if (old_) {
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    PrivateConfigHome(const PrivateConfigHome&) = delete;
    PrivateConfigHome& operator=(const PrivateConfigHome&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }
    std::filesystem::path Ports() const { return dir_.Path() / "trelvik" / "ports"; }

private:
    std::optional<std::string> old_;
    TempDir dir_;
};
