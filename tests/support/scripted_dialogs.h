/*
 * Records each box or dialog request, runs an optional hook as if the box were open, and then
 * returns at once, taking answers from the front of two queues that the test fills.
 */
#pragma once
// Boxes and dialogs answered from a script, so no test ever blocks on a modal window.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

class ScriptedDialogs : public platform::IDialogs {
public:
    struct Shown {
        std::string title, text;
    };

    void ShowError(const std::string& title, const std::string& text) override {
        errors.push_back({title, text});
        // The hook runs after the record is made, so it can already inspect the entry.
        if (whileShowing) {
            whileShowing();
        }
    }
    bool AskYesNo(const std::string& title, const std::string& text) override {
        questions.push_back({title, text});
        if (whileShowing) {
            whileShowing();
        }
        // With no answer left the reply is No. The queue is read after the hook, so a question
        // asked inside the hook takes its answer first.
        const bool yes = yesNoAnswers.empty() ? false : yesNoAnswers.front();
        if (!yesNoAnswers.empty()) {
            yesNoAnswers.pop_front();
        }
        return yes;
    }
    std::optional<std::string> AskSaveFileName(
        const platform::SaveDialogRequest& request) override {
        saveRequests.push_back(request);
        if (whileShowing) {
            whileShowing();
        }
        // An empty script counts as cancel, just like a queued nullopt.
        if (saveAnswers.empty()) {
            return std::nullopt;
        }
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::vector<Shown> errors;
    std::vector<Shown> questions;
    std::vector<platform::SaveDialogRequest> saveRequests;
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<std::string>> saveAnswers;  // nullopt = cancel
    std::function<void()> whileShowing;
};
