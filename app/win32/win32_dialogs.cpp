#include "app/win32/win32_dialogs.h"

#include <commdlg.h>

#include <vector>

#include "app/win32/wide_text.h"
#include "platform/win32/utf16.h"

using platform::Utf8FromWide;
using platform::WideFromUtf8;

namespace {

// The longest path the dialog may hand back, in characters.
constexpr DWORD kMaxPath = 32768;

}  // namespace

std::wstring CommonDialogFilter(const std::string& filter) {
    std::wstring parts = WideFromAnsi(filter);
    for (wchar_t& c : parts) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    parts.push_back(L'\0');
    parts.push_back(L'\0');
    return parts;
}

void TWin32Dialogs::ShowError(const std::string& title, const std::string& text) {
    MessageBoxW(owner_, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(),
                MB_OK | MB_ICONERROR);
}

bool TWin32Dialogs::AskYesNo(const std::string& title, const std::string& text) {
    return MessageBoxW(owner_, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(),
                       MB_YESNO | MB_DEFBUTTON1) == IDYES;
}

std::optional<std::string> TWin32Dialogs::AskSaveFileName(
    const platform::SaveDialogRequest& request) {
    const std::wstring filter = CommonDialogFilter(request.filter);
    std::vector<wchar_t> file(kMaxPath, L'\0');
    // Paths are UTF-8 in the program: the name comes back exactly as the user chose it.
    const std::wstring offered = WideFromUtf8(request.fileName);
    if (offered.size() < file.size()) {
        offered.copy(file.data(), offered.size());
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kMaxPath;
    // No default extension and no overwrite prompt: the window's rules decide both.
    // Keeps the chosen file out of the recent list of the shell; the dialog keeps its own.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_DONTADDTORECENT;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;  // cancelled, or the dialog could not be shown
    }
    return Utf8FromWide(file.data());
}
