#pragma once
// Port names as this system maps them, and the "ports" command; one backend per system.

#include <optional>
#include <ostream>
#include <string>

namespace cli {

// The name to give the serial component for a --port argument (COMn in any case, as "COMn",
// and on Linux a device path), or nothing when the argument cannot name a port here.
std::optional<std::string> PortName(const std::string& argument);

// What else --port takes here, for the help: "a device path such as /dev/ttyUSB0".
std::string PortArgumentHelp();

// The port and what it maps to, for messages: "COM1 (/dev/ttyS0)".
std::string DescribePort(const std::string& name);

// COM1 to COM32 and what each opens here, then the serial devices the system reports.
void ListPorts(std::ostream& out);

// Whether "ports link" exists on this system.
bool CanLinkPorts();

// Points COMn (in any case, COM1 to COM32) at `device` for every Trelvik program; returns the
// link written. Throws std::invalid_argument for a name that is not such a port, and
// std::runtime_error with the reason when it cannot write the link.
std::string LinkPort(const std::string& name, const std::string& device);

}  // namespace cli
