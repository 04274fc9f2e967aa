#include "platform/error_box.h"

namespace platform {

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void ShowException(IDialogs& dialogs, const std::string& title, const std::exception& error) {
    try {
        dialogs.ShowError(title, ErrorBoxText(error.what()));
    } catch (...) {
        // Nothing sensible is left to show a failure of the error box itself.
    }
}

}  // namespace platform
