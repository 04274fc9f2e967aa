#include <windows.h>

#include "platform/app_title.h"

namespace platform {

std::string ApplicationTitle() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) {
        return "trelvik";
    }
    return ApplicationTitleFromPath(std::string(path, n));
}

}  // namespace platform
