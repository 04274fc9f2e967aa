// COMn opens \\.\COMn. The ports that exist are the DOS devices the system reports.

#include <windows.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "app/cli/ports.h"
#include "platform/port_names.h"

namespace cli {

namespace {

// n of "COMn", 0 for any other name.
int PortNumber(const std::string& name) {
    // 0 can stand for "no port", as the numbers start at 1.
    return platform::ComNumber(name, platform::kHighestWindowsPort).value_or(0);
}

// Every COMn the system reports, with the device behind it.
std::map<int, std::string> ReportedPorts() {
    std::vector<char> names(1 << 16);
    DWORD length = 0;
    // The buffer starts at 65536 bytes and doubles while it is too small, up to 16777216. Any
    // other error ends the loop with length 0, and the walk below then finds no names.
    while ((length = ::QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()))) ==
               0 &&
           ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && names.size() < (1u << 24)) {
        names.resize(names.size() * 2);
    }
    std::map<int, std::string> ports;
    // The names lie end to end, each closed by a NUL, with an empty one last: from "COM1" the next
    // is 4 + 1 bytes on.
    for (const char* name = names.data(); name < names.data() + length && *name != '\0';
         name += std::strlen(name) + 1) {
        if (const int number = PortNumber(name); number > 0) {
            char target[1024] = {};
            ::QueryDosDeviceA(name, target, sizeof target);
            // A port whose own query fails is still listed, with an empty device. If several
            // mappings come back, the string ends at the first NUL and so keeps the current one.
            ports[number] = target;
        }
    }
    // Wine leaves some mapped ports out of the list, yet answers for each by name.
    for (int number = 1; number <= platform::kHighestWindowsPort; ++number) {
        const std::string name = platform::ComName(number);
        char target[1024] = {};
        // Ports already found are not asked again and keep their device.
        if (ports.count(number) == 0 && ::QueryDosDeviceA(name.c_str(), target, sizeof target)) {
            ports[number] = target;
        }
    }
    return ports;
}

}  // namespace

std::string PortArgumentHelp() {
    return "any COMn the system has, COM1 to COM255";
}

std::optional<std::string> PortName(const std::string& argument) {
    const int number = PortNumber(argument);
    if (number == 0) {
        return std::nullopt;
    }
    // The name is rebuilt from the number, so callers get one spelling.
    return platform::ComName(number);
}

std::string DescribePort(const std::string& name) {
    // "COM3" gives "COM3 (\\.\COM3)".
    return name + " (\\\\.\\" + name + ")";
}

// Prints two lists: a fixed table of the first kListedPorts numbers, present or not, then every
// reported port, in rising order because the map sorts by number.
void ListPorts(std::ostream& out) {
    std::map<int, std::string> reported = ReportedPorts();
    for (int n = 1; n <= platform::kListedPorts; ++n) {
        std::string padded = platform::ComName(n);
        // Pads to a 7-wide column: "COM3" gets three spaces, "COM12" two. The two status words are
        // likewise padded to equal length.
        padded.resize(7, ' ');
        const auto it = reported.find(n);
        out << padded << (it == reported.end() ? "absent        " : "present       ")
            << "\\\\.\\COM" << n << (it == reported.end() ? "" : " -> " + it->second) << '\n';
    }
    out << "\nCOM ports the system reports:" << (reported.empty() ? " none\n" : "\n");
    for (const auto& [number, device] : reported) {
        out << "  COM" << number << " -> " << device << '\n';
    }
}

bool CanLinkPorts() {
    return false;
}

// Throws on every call; CanLinkPorts tells beforehand that linking is not to be had here.
std::string LinkPort(const std::string&, const std::string&) {
    throw std::runtime_error("ports link: Windows names its ports itself");
}

}  // namespace cli
