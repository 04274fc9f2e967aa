// The application title and the regional date and time on Win32.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "platform/app_title.h"
#include "platform/regional.h"

namespace {

using namespace platform;

TEST(ApplicationTitleWin32, IsTheRunningProgramsNameWithoutFolderOrExtension) {
    // GetModuleFileName gives a full Windows path with backslashes and ".exe".
    EXPECT_EQ(ApplicationTitle(), "platform_win32_test");
}

TEST(ApplicationTitleWin32, WindowsPathsLoseTheirFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\Trelvik\\TRELVIK.EXE", "Trelvik"},
        {"\\\\server\\share\\tools\\trelvik.exe", "trelvik"},
        {"D:\\v1.02\\Trelvik.v2.exe", "Trelvik"},
        {"C:Trelvik.exe", "C:trelvik"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitleFromPath(path), title) << path;
    }
}

std::string Ansi(const wchar_t* text) {
    char ansi[256];
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
    return n > 0 ? std::string(ansi, static_cast<size_t>(n - 1)) : std::string();
}

std::string SystemDate(DWORD flags) {
    wchar_t text[128];
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, nullptr, nullptr, text, 128, nullptr);
    return Ansi(text);
}

std::string SystemTime(DWORD flags) {
    wchar_t text[128];
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, flags, nullptr, nullptr, text, 128);
    return Ansi(text);
}

// Runs `ours` between two readings of the system's text; equal to one of them unless the
// clock moved on twice meanwhile.
template <typename Ours, typename Theirs>
void ExpectSameText(Ours ours, Theirs theirs) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string before = theirs();
        const std::string got = ours();
        const std::string after = theirs();
        if (got == before || got == after) {
            SUCCEED();
            return;
        }
        if (before == after) {
            EXPECT_EQ(got, before);
            return;
        }
    }
    ADD_FAILURE() << "the clock kept moving";
}

TEST(RegionalWin32, DateIsTheUsersShortDate) {
    ExpectSameText(DateToStr, [] { return SystemDate(DATE_SHORTDATE); });
    EXPECT_FALSE(DateToStr().empty());
    EXPECT_NE(DateToStr(), SystemDate(DATE_LONGDATE));
}

TEST(RegionalWin32, TimeIsTheUsersLongTimeWithSeconds) {
    ExpectSameText(TimeToStr, [] { return SystemTime(0); });
    // Longer than the time without seconds, so the seconds are there.
    EXPECT_GT(TimeToStr().size(), SystemTime(TIME_NOSECONDS).size());
}

}  // namespace
