#pragma once
// The default error handling of every handler: show the error's text and carry on.

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/dialogs.h"

namespace platform {

// The text as the box shows it: a full stop is added when the last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

// Shows `error` in an error box titled `title`.
void ShowException(IDialogs& dialogs, const std::string& title, const std::exception& error);

// Runs `handler`; a failure skips its remaining steps and is shown, never propagated.
template <typename Handler>
void RunHandler(IDialogs& dialogs, const std::string& title, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(dialogs, title, error);
    } catch (...) {
        ShowException(dialogs, title, std::runtime_error("Unknown error"));
    }
}

}  // namespace platform
