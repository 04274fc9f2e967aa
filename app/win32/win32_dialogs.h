#pragma once
// The boxes and the save dialog of Windows. Each is modal to the main window and runs the
// system's own message loop, which goes on dispatching timer ticks and received chunks.

#include <windows.h>

#include <string>

#include "platform/dialogs.h"

// "Description|pattern" as the common dialog takes it: NUL between the parts, two at the end.
std::wstring CommonDialogFilter(const std::string& filter);

class TWin32Dialogs : public platform::IDialogs {
public:
    // The boxes' owner, disabled while one is open; none until the main window exists.
    void SetOwner(HWND owner) { owner_ = owner; }

    void ShowError(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const platform::SaveDialogRequest& request) override;

private:
    HWND owner_ = nullptr;
};
