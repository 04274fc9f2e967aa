// The device's facts are read from its node, /proc/locks and the descriptors of /proc.

#include <poll.h>

#include <filesystem>

#include "app/cli/port_reasons.h"
#include "app/cli/posix/device_facts.h"
#include "platform/tcomm.h"

namespace cli {

namespace fs = std::filesystem;

std::string OpenFailureReason(const std::string& name) {
    const std::string device = platform::DevicePathForPort(name);
    return device.empty() ? std::string() : OpenFailureText(LearnDeviceFacts(device));
}

bool LineHungUp(const std::string& name) {
    std::error_code ec;
    const fs::path device = fs::canonical(platform::DevicePathForPort(name), ec);
    if (ec) {
        return true;  // the device went away: a pulled adapter, a closed pseudo-terminal
    }
    // Our own descriptor for the device tells whether its line is still up.
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(fd.path(), linkError) != device || linkError) {
            continue;
        }
        pollfd p{};
        p.fd = std::stoi(fd.path().filename().string());
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace cli
