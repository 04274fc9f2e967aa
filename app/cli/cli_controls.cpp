#include "app/cli/cli_controls.h"

namespace cli {

TCliControls::TCliControls() {
    captions_[form::TButton::BitBtn1] = "Open";
    captions_[form::TButton::BitBtn4] = "Start";
}

void TCliControls::SetWindowCaption(const std::string&) {}

std::string TCliControls::ButtonCaption(form::TButton button) const {
    const auto it = captions_.find(button);
    return it == captions_.end() ? std::string() : it->second;
}

void TCliControls::SetButtonCaption(form::TButton button, const std::string& caption) {
    captions_[button] = caption;
}

void TCliControls::SetButtonEnabled(form::TButton, bool) {}

bool TCliControls::Checked(form::TCheckBox box) const {
    return box == form::TCheckBox::CheckBox1 ? checkBox1_ : checkBox2_;
}

void TCliControls::SetChecked(form::TCheckBox box, bool checked) {
    bool& state = box == form::TCheckBox::CheckBox1 ? checkBox1_ : checkBox2_;
    const bool changed = state != checked;
    state = checked;
    if (changed && box == form::TCheckBox::CheckBox1 && OnCheckBox1Changed) {
        OnCheckBox1Changed();
    }
}

void TCliControls::SetEdit1Text(const std::string& text) {
    edit1_ = text;
}

void TCliControls::SetIN_CMDText(const std::string& text) {
    inCmd_ = text;
}

std::string TCliControls::ComboBox1Text() const {
    return comboBox1_;
}

void TCliControls::Memo1Add(std::string_view line) {
    if (OnMemo1Add) {
        OnMemo1Add(line);
    }
}

void TCliControls::Memo1ReplyHandled() {
    if (OnMemo1ReplyHandled) {
        OnMemo1ReplyHandled();
    }
}

void TCliControls::Memo1Clear() {}

std::string TCliControls::Memo1Text() const {
    return {};
}

}  // namespace cli
