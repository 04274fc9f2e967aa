#pragma once
// The window's boxes on a terminal: an error box becomes the shell's error and the Yes/No box
// a question on the terminal (or the --yes answer). There is no save dialog: the capture's
// name comes with the command, so a dialog asked for is cancelled.

#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs.h"

namespace cli {

class TCliDialogs : public platform::IDialogs {
public:
    // How a Yes/No box is answered: the question and its title, the answer.
    using TAsk = std::function<bool(const std::string& title, const std::string& text)>;

    void SetAsk(TAsk ask) { ask_ = std::move(ask); }

    // The text of the last error box since the last call, as the box shows it.
    std::optional<std::string> TakeError();
    bool HasError() const { return error_.has_value(); }

    void ShowError(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const platform::SaveDialogRequest& request) override;

private:
    TAsk ask_;
    std::optional<std::string> error_;
};

}  // namespace cli
