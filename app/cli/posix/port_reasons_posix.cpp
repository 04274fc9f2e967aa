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

std::string OpenedDevice(const std::string& name) {
    std::error_code ec;
    const fs::path device = fs::canonical(platform::DevicePathForPort(name), ec);
    return ec ? std::string() : device.string();
}

bool LineHungUp(const std::string& openedDevice) {
    if (openedDevice.empty()) {
        return false;
    }
    std::error_code ec;
    // Our own descriptor for the device tells whether its line is still up, also once its
    // node is gone.
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(fd.path(), linkError).string();
        if (linkError || (target != openedDevice && target != openedDevice + " (deleted)")) {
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
