/*
 * Both directions call the system twice, first to measure and then to fill a string of exactly
 * that size.
 */
#include "app/win32/wide_text.h"

#include <windows.h>

std::wstring WideFromAnsi(std::string_view text) {
    // The conversion calls fail on a zero length, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    // With an explicit length, no terminating NUL is counted and NULs inside the text are
    // converted too.
    const int size = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring result(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, result.data(), wide);
    return result;
}

std::string AnsiFromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int narrow =
        WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), narrow, nullptr, nullptr);
    return result;
}
