/*
 * Lists serial devices from folder entries alone: the by-id links first, with their targets, then
 * the ttyUSB and ttyACM nodes, each group sorted by itself. A folder that cannot be opened adds
 * nothing and is not reported, so the list may be empty. One adapter can appear in both groups.
 */
#include <algorithm>
#include <system_error>

#include "app/cli/posix/serial_devices.h"

namespace cli {

namespace fs = std::filesystem;

std::vector<std::string> SerialDevices(const fs::path& devFolder) {
    std::vector<std::string> byId, ttys;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(devFolder / "serial" / "by-id", ec)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        byId.push_back(linkError ? entry.path().string()
                                 : entry.path().string() + " -> " + target.string());
    }
    for (const auto& entry : fs::directory_iterator(devFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) {
            ttys.push_back(entry.path().string());
        }
    }
    std::sort(byId.begin(), byId.end());
    std::sort(ttys.begin(), ttys.end());
    byId.insert(byId.end(), ttys.begin(), ttys.end());
    return byId;
}

}  // namespace cli
