// COMn is the link in the ports folder, else /dev/ttyS<n-1> (platform::DevicePathForPort).
// Listing only looks at names, links and sysfs: a /dev/ttyS* may be the machine's console,
// so it is never opened here.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "app/cli/ports.h"
#include "app/cli/posix/serial_devices.h"
#include "app/cli/posix/uart_probe.h"
#include "platform/port_names.h"
#include "platform/tcomm.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

// "PATH", or "PATH -> TARGET" when PATH is a link.
std::string WithLinkTarget(const std::string& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    // A plain node or a missing path makes read_symlink fail, and the path then stands alone. A
    // link whose target is gone is still read, so its stale target shows.
    return ec ? path : path + " -> " + target.string();
}

// The order of the tests matters: stat follows links, so a COMn link whose device was unplugged is
// "missing", and a link to a regular file is "not a device". The probe is asked only about a
// character device that exists.
const char* DeviceState(const std::string& path, const TUartProbe& probe) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return "missing";
    }
    if (!S_ISCHR(st.st_mode)) {
        return "not a device";
    }
    std::error_code ec;
    const fs::path device = fs::canonical(path, ec);
    // The links are followed first because the probe goes by the device's own path. It answers
    // nothing for a device that is no /dev/ttyS*, and that counts as "present"; only a plain false
    // gives "no UART".
    return probe(ec ? path : device.string()).value_or(true) ? "present" : "no UART";
}

}  // namespace

std::string PortArgumentHelp() {
    return "a device path such as /dev/ttyUSB0";
}

// A slash anywhere makes the argument a path, which is made absolute against the current folder
// but neither resolved nor checked for existence. Without a slash it must be a COM number, else
// the result is empty.
std::optional<std::string> PortName(const std::string& argument) {
    if (argument.find('/') != std::string::npos) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(argument, ec);
        return ec ? std::nullopt : std::optional<std::string>(absolute.string());
    }
    if (const auto number = platform::ComNumber(argument)) {
        return platform::ComName(*number);
    }
    return std::nullopt;
}

std::string DescribePort(const std::string& name) {
    const std::string device = platform::DevicePathForPort(name);
    // A port given by its device path maps to itself, and the brackets would only say the same
    // path twice.
    if (device == name) {
        return name;
    }
    return name + " (" + WithLinkTarget(device) + ")";
}

void ListPorts(std::ostream& out) {
    ListPortsWith(out, [](const std::string& device) { return HasUart(device); });
}

void ListPortsWith(std::ostream& out, const TUartProbe& probe) {
    for (int n = 1; n <= platform::kListedPorts; ++n) {
        const std::string name = platform::ComName(n);
        const std::string device = platform::DevicePathForPort(name);
        std::string padded = name;
        padded.resize(7, ' ');
        std::string state = DeviceState(device, probe);
        // resize pads with spaces but would also cut. The longest state, "not a device", has 12
        // characters and so keeps two spaces before the path; a new state of 14 or more would run
        // into it.
        state.resize(14, ' ');
        out << padded << state << WithLinkTarget(device) << '\n';
    }
    const std::vector<std::string> devices = SerialDevices("/dev");
    out << "\nSerial devices:" << (devices.empty() ? " none found\n" : "\n");
    for (const std::string& device : devices) {
        out << "  " << device << '\n';
    }
}

bool CanLinkPorts() {
    return true;
}

// The device need not exist yet: its path is made absolute and linked as it is, so a link can be
// set up before the device is plugged in.
std::string LinkPort(const std::string& argument, const std::string& device) {
    const auto number = platform::ComNumber(argument);
    if (!number) {
        throw std::invalid_argument("ports link: not a port name: " + argument + " (COM1 to COM" +
                                    std::to_string(platform::kListedPorts) + ")");
    }
    const std::string name = platform::ComName(*number);
    const std::string link = platform::PortLinkPath(name);
    if (link.empty()) {
        throw std::runtime_error("ports link: no folder for the link: set HOME or XDG_CONFIG_HOME");
    }
    std::error_code ec;
    // A relative target would be read from the ports folder, not from here.
    const fs::path target = fs::absolute(device, ec);
    // Both steps report through the same `ec`, so the folder is made only when the path could be
    // made absolute. A folder that is already there is no error.
    if (!ec) {
        fs::create_directories(fs::path(link).parent_path(), ec);
    }
    if (ec) {
        throw std::runtime_error(fs::path(link).parent_path().string() + ": " + ec.message());
    }
    // Written beside it and renamed over it, so the link is never half there.
    const std::string temporary = link + ".new";
    ::unlink(temporary.c_str());
    // symlink refuses a name that exists, hence the unlink of a leftover ".new" before it. rename
    // runs only once the new link is made, and it replaces the old link itself, not the device it
    // points to.
    if (::symlink(target.c_str(), temporary.c_str()) != 0 ||
        ::rename(temporary.c_str(), link.c_str()) != 0) {
        // Saved before the cleanup, whose unlink may set errno anew and hide the real reason.
        const int error = errno;
        ::unlink(temporary.c_str());
        throw std::runtime_error(link + ": " + std::strerror(error));
    }
    return link + " -> " + target.string();
}

}  // namespace cli
