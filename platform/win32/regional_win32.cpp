#include <windows.h>

#include "platform/regional.h"

namespace platform {

namespace {

// The wide text in the ANSI code page, as the transcript and the files carry 8-bit text.
std::string ToAnsi(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), size, nullptr, nullptr);
    ansi.resize(static_cast<size_t>(size - 1));
    return ansi;
}

}  // namespace

std::string DateToStr() {
    wchar_t text[128];
    if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text,
                        ARRAYSIZE(text), nullptr) == 0) {
        return {};
    }
    return ToAnsi(text);
}

std::string TimeToStr() {
    wchar_t text[128];
    // No flags: the user's long time format, seconds included.
    if (GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, ARRAYSIZE(text)) ==
        0) {
        return {};
    }
    return ToAnsi(text);
}

}  // namespace platform
