// Port names map onto devices: a per-user link can point a name at any tty (a USB adapter,
// a pseudo-terminal of the logger simulator); without one, COMn is the n-th on-board port.

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <string>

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

std::string DevicePathForPort(const std::string& commName) {
    static constexpr std::string_view kPrefix = "COM";
    if (commName.size() <= kPrefix.size() || commName.compare(0, kPrefix.size(), kPrefix) != 0) {
        return {};
    }
    const char* first = commName.data() + kPrefix.size();
    const char* last = commName.data() + commName.size();
    unsigned long long number = 0;
    auto [end, ec] = std::from_chars(first, last, number);
    // from_chars accepts no sign, so only plain digits get through.
    if (ec != std::errc() || end != last || number == 0) {
        return {};
    }

    const std::string configHome = ConfigHome();
    if (!configHome.empty()) {
        std::string link = configHome + "/trelvik/ports/" + commName;
        struct stat st {};
        // lstat: a dangling link still names the port; opening it then fails as it should.
        if (::lstat(link.c_str(), &st) == 0) {
            return link;
        }
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace platform
