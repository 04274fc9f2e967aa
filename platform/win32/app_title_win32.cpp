#include <windows.h>

#include <vector>

#include "platform/app_title.h"
#include "platform/win32/utf16.h"

namespace platform {

std::string ApplicationTitle() {
    // UTF-16 and long enough for any path: the folder's name never passes the code page.
    std::vector<wchar_t> path(32768);
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) {
        return "trelvik";
    }
    return ApplicationTitleFromPath(Utf8FromWide(std::wstring_view(path.data(), n)));
}

}  // namespace platform
