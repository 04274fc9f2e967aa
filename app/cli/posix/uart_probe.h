#pragma once
// Whether a serial device has a UART behind it, as the kernel reports it in sysfs: an on-board
// /dev/ttyS* exists whether or not the machine has the port. Read from sysfs, never by
// opening the device, which could be the machine's console.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace cli {

// For a device's path, links followed: true or false for a /dev/ttyS*, nothing for others.
using TUartProbe = std::function<std::optional<bool>(const std::string& device)>;

// Reads `sysClassTty`/ttySn/type: the port type, 0 when the kernel knows no UART there.
std::optional<bool> HasUart(const std::string& device,
                            const std::string& sysClassTty = "/sys/class/tty");

// The "ports" listing with `probe` in place of HasUart.
void ListPortsWith(std::ostream& out, const TUartProbe& probe);

}  // namespace cli
