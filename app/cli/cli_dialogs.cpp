#include "app/cli/cli_dialogs.h"

namespace cli {

std::optional<std::string> TCliDialogs::TakeError() {
    std::optional<std::string> error = std::move(error_);
    error_.reset();
    return error;
}

void TCliDialogs::ShowError(const std::string&, const std::string& text) {
    // The first failure is the one that stopped the work; keep it.
    if (!error_) {
        error_ = text;
    }
}

bool TCliDialogs::AskYesNo(const std::string& title, const std::string& text) {
    return ask_ && ask_(title, text);
}

std::optional<std::string> TCliDialogs::AskSaveFileName(const platform::SaveDialogRequest&) {
    return std::nullopt;
}

}  // namespace cli
