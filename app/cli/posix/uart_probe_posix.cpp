/*
 * Tells by the device's name, and then by one number in sysfs, whether an on-board port is real;
 * another kind of name or an unreadable type gives no answer, which differs from false.
 */
#include <filesystem>
#include <fstream>

#include "app/cli/posix/uart_probe.h"

namespace cli {

namespace fs = std::filesystem;

std::optional<bool> HasUart(const std::string& device, const std::string& sysClassTty) {
    std::error_code ec;
    const std::string name = fs::weakly_canonical(device, ec).filename().string();
    if (ec || name.rfind("ttyS", 0) != 0 || name.size() == 4 ||
        name.find_first_not_of("0123456789", 4) != std::string::npos) {
        return std::nullopt;
    }
    std::ifstream type(sysClassTty + "/" + name + "/type");
    int value = -1;
    if (!(type >> value)) {
        return std::nullopt;
    }
    return value != 0;  // PORT_UNKNOWN
}

}  // namespace cli
