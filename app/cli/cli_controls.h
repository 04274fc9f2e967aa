#pragma once
// The terminal shell's side of the window: it draws nothing of the window's state and reads
// it where the session needs it. Transcript lines are handed on as they are added rather than
// kept.

#include <functional>
#include <string>
#include <string_view>

#include "form/controls.h"

namespace cli {

class TCliControls : public form::IControls {
public:
    // Each line added to the transcript, without its CR LF; a reply's line waits for
    // OnMemo1ReplyHandled.
    std::function<void(std::string_view line, bool replyLine)> OnMemo1Add;
    // A chunk's handler has returned, its request written.
    std::function<void()> OnMemo1ReplyHandled;

    // The window's state, once the core is made.
    void SetComboBox1Text(const std::string& text);
    const std::string& Edit1Text() const { return state_->Text(form::Edit1); }
    const std::string& IN_CMDText() const { return state_->Text(form::IN_CMD); }
    const std::string& ButtonCaption(form::TButton button) const;
    // As a click would: a change of CheckBox1 runs its handler before this returns.
    void SetChecked(form::TCheckBox box, bool checked);

    void Attach(form::TWindowState& state) override { state_ = &state; }
    void WindowCaptionChanged(const form::TWindowState&) override {}
    void ControlChanged(const form::TWindowState&, form::TControl, form::TAspect) override {}
    void Memo1Add(std::string_view line) override;
    void Memo1AddReplyLine(std::string_view line) override;
    void Memo1ReplyHandled() override;
    void Memo1Clear() override {}
    // The shell never saves through the dialog, so it keeps no transcript to give.
    std::string Memo1Text() const override { return {}; }

private:
    form::TWindowState* state_ = nullptr;
};

}  // namespace cli
