#pragma once
// The one seam for every modal box and dialog, so tests can script them without blocking.
// A real implementation runs a nested event loop: ticks and received chunks go on meanwhile.

#include <optional>
#include <string>

namespace platform {

struct SaveDialogRequest {
    std::string filter;    // "Description|pattern"
    std::string fileName;  // pre-filled full path, empty at first use
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Error icon, one OK button.
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
    // No icon, Yes and No, Yes the default. True for Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
    // The confirmed full path, or nothing when cancelled. No overwrite prompt.
    virtual std::optional<std::string> AskSaveFileName(const SaveDialogRequest& request) = 0;
};

}  // namespace platform
