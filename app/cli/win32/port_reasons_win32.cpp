// Windows keeps a COM port for one program; the DOS device names tell whether it exists.

#include <windows.h>

#include "app/cli/port_reasons.h"

namespace cli {

std::string OpenFailureReason(const std::string& name) {
    wchar_t target[1024] = {};
    const std::wstring wide(name.begin(), name.end());  // "COMn": ASCII
    if (::QueryDosDeviceW(wide.c_str(), target, sizeof target / sizeof target[0]) == 0) {
        return "no such device";
    }
    return {};
}

std::string OpenedDevice(const std::string& name) {
    return name;
}

bool LineHungUp(const std::string&) {
    return false;
}

}  // namespace cli
