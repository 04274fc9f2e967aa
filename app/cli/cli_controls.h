#pragma once
// The window's controls as the terminal shell keeps them: the captions, check states and
// texts the logic sets, with no drawing. Transcript lines are handed on as they are added
// rather than kept.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "form/controls.h"

namespace cli {

class TCliControls : public form::IControls {
public:
    TCliControls();

    // Called at every change of CheckBox1, as a click would; the core's CheckBox1Changed.
    std::function<void()> OnCheckBox1Changed;
    // Each line added to the transcript, without its CR LF.
    std::function<void(std::string_view line)> OnMemo1Add;
    // A chunk's handler has returned, its request written.
    std::function<void()> OnMemo1ReplyHandled;

    void SetComboBox1Text(std::string text) { comboBox1_ = std::move(text); }
    const std::string& Edit1Text() const { return edit1_; }
    const std::string& IN_CMDText() const { return inCmd_; }

    void SetWindowCaption(const std::string& caption) override;
    std::string ButtonCaption(form::TButton button) const override;
    void SetButtonCaption(form::TButton button, const std::string& caption) override;
    void SetButtonEnabled(form::TButton button, bool enabled) override;
    bool Checked(form::TCheckBox box) const override;
    void SetChecked(form::TCheckBox box, bool checked) override;
    void SetEdit1Text(const std::string& text) override;
    void SetIN_CMDText(const std::string& text) override;
    std::string ComboBox1Text() const override;
    void Memo1Add(std::string_view line) override;
    void Memo1ReplyHandled() override;
    void Memo1Clear() override;
    // The shell never saves through the dialog, so it keeps no transcript to give.
    std::string Memo1Text() const override;

private:
    std::map<form::TButton, std::string> captions_;
    bool checkBox1_ = false;
    bool checkBox2_ = true;  // "Display", ticked at start-up
    std::string edit1_, inCmd_, comboBox1_;
};

}  // namespace cli
