/*
 * Carries the Track window's questions and messages to the Windows common dialogs, message box and
 * shell. Callers deal in UTF-8 and the system in UTF-16, so each string is converted on its way
 * through. A dialog that gives no file comes back as nullopt, which callers take as a cancel.
 */
#include "app/win32/track_dialogs.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "platform/win32/utf16.h"

using platform::Utf8FromWide;
using platform::WideFromUtf8;

namespace {

// In wide characters, the closing null included. It is both the buffer's size and nMaxFile, and
// the two must stay equal or the dialog could write past the end.
constexpr DWORD kMaxPath = 32768;

std::wstring Widened(const char* text) {
    return WideFromUtf8(text);
}

}  // namespace

std::optional<std::string> TWin32TrackDialogs::AskOpenFileName(HWND owner) {
    // Pairs of label and pattern, each ended by a null; the literal's own null after the last one
    // makes the double null that closes the list.
    static const wchar_t kFilter[] =
        L"NMEA captures (*.TXT;*.nmea;*.log)\0*.TXT;*.nmea;*.log\0All files (*.*)\0*.*\0";
    std::vector<wchar_t> file(kMaxPath, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kMaxPath;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_FILEMUSTEXIST |
                   OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return Utf8FromWide(file.data());
}

std::optional<TTrackSaveAnswer> TWin32TrackDialogs::AskSaveTrack(HWND owner,
                                                                 const std::string& fileName) {
    std::wstring filter;
    // An extension of ".gpx" gives a label ending in "(*.gpx)" and the pattern "*.gpx". The nulls
    // are pushed one by one, since appending a literal would stop at its null. The order must stay
    // that of kTrackFileTypes, as the answer is looked up by position.
    for (const auto& info : track::kTrackFileTypes) {
        filter += Widened(info.description) + L" (*" + Widened(info.extension) + L")";
        filter.push_back(L'\0');
        filter += L"*" + Widened(info.extension);
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    std::vector<wchar_t> file(kMaxPath, L'\0');
    const std::wstring offered = WideFromUtf8(fileName);
    // The strict comparison leaves room for the closing null. A longer name is dropped, and the
    // dialog starts with an empty one.
    if (offered.size() < file.size()) {
        offered.copy(file.data(), offered.size());
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kMaxPath;
    dialog.lpstrDefExt = L"gpx";  // the type picked replaces it
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT |
                   OFN_DONTADDTORECENT;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    // The filter index counts from 1, so 2 means kTrackFileTypes[1]. A value outside the table
    // falls back to the first type.
    const size_t index =
        dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= track::kTrackFileTypes.size()
            ? dialog.nFilterIndex - 1
            : 0;
    return TTrackSaveAnswer{Utf8FromWide(file.data()), track::kTrackFileTypes[index].type};
}

void TWin32TrackDialogs::ShowError(HWND owner, const std::string& title, const std::string& text) {
    MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(),
                MB_OK | MB_ICONERROR);
}

bool TWin32TrackDialogs::OpenWithDesktop(HWND owner, const std::string& path) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", WideFromUtf8(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success as a value above 32; the lower ones are error codes.
    return result > 32;
}
