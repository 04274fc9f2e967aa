#pragma once
// The serial devices found under a /dev folder: /dev/serial/by-id links, ttyUSB*, ttyACM*.

#include <filesystem>
#include <string>
#include <vector>

namespace cli {

// One line each, sorted: "PATH -> TARGET" for a by-id link, else the path. Looks only at the
// names, never opens a device.
std::vector<std::string> SerialDevices(const std::filesystem::path& devFolder);

}  // namespace cli
