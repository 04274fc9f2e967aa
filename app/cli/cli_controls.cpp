/*
 * Forwards control changes to the attached window state and transcript lines to the callbacks.
 * Attach must come before any access to the state, since state_ starts null.
 */
#include "app/cli/cli_controls.h"

namespace cli {

void TCliControls::SetComboBox1Text(const std::string& text) {
    state_->SetText(form::ComboBox1, text);
}

const std::string& TCliControls::ButtonCaption(form::TButton button) const {
    return state_->Text(form::ControlOf(button));
}

void TCliControls::SetChecked(form::TCheckBox box, bool checked) {
    state_->SetChecked(form::ControlOf(box), checked);
}

void TCliControls::Memo1Add(std::string_view line) {
    // Calling an empty std::function throws, so without a listener the line is dropped.
    if (OnMemo1Add) {
        OnMemo1Add(line, false);
    }
}

void TCliControls::Memo1AddReplyLine(std::string_view line) {
    if (OnMemo1Add) {
        OnMemo1Add(line, true);
    }
}

void TCliControls::Memo1ReplyHandled() {
    if (OnMemo1ReplyHandled) {
        OnMemo1ReplyHandled();
    }
}

}  // namespace cli
