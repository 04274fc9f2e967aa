// Port names map onto devices: a per-user link can point a name at any tty (a USB adapter,
// a pseudo-terminal of the logger simulator); without one, COMn is the n-th on-board port.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/port_names.h"
#include "platform/tcomm.h"

namespace platform {

namespace {

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::string(home) + "/.config";
    }
    return {};
}

}  // namespace

std::string PortLinkPath(const std::string& commName) {
    const std::string configHome = ConfigHome();
    if (!ComponentPortNumber(commName) || configHome.empty()) {
        return {};
    }
    return configHome + "/trelvik/ports/" + commName;
}

std::string DevicePathForPort(const std::string& commName) {
    // The terminal shell names a device by its path; the window offers only COMn.
    if (!commName.empty() && commName.front() == '/') {
        return commName;
    }
    const auto number = ComponentPortNumber(commName);
    if (!number) {
        return {};
    }
    const std::string link = PortLinkPath(commName);
    struct stat st {};
    // lstat: a dangling link still names the port; opening it then fails as it should.
    if (!link.empty() && ::lstat(link.c_str(), &st) == 0) {
        return link;
    }
    return "/dev/ttyS" + std::to_string(*number - 1);
}

}  // namespace platform
