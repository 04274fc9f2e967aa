#pragma once
// form: the presenter of the logger session (COM/logger_session.h) with no toolkit. TForm1Core
// holds the window's handlers and its state (TWindowState): it turns the session's state into
// captions, enabled states and texts (session_view.h) and the user's clicks into the
// session's commands. A shell (Qt on Linux, Win32 on Windows) draws that state as it changes,
// forwards every click, key, pick and tick to the core, and keeps the transcript behind
// IControls. The terminal drives the session itself, with no window.

#include <string>
#include <string_view>

#include "form/window_state.h"

namespace form {

enum class TButton { BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7 };
enum class TCheckBox { CheckBox1, CheckBox2 };

constexpr TControl ControlOf(TButton button) {
    constexpr TControl kButtons[] = {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7};
    return kButtons[static_cast<int>(button)];
}

constexpr TControl ControlOf(TCheckBox box) {
    return box == TCheckBox::CheckBox1 ? CheckBox1 : CheckBox2;
}

// The shell as the window's logic sees it.
class IControls : public IStateObserver {
public:
    // The state the shell draws and forwards the user's changes to, given once as the core is
    // made, before any change is told; it outlives every call.
    virtual void Attach(TWindowState& state) = 0;

    // The transcript sink: one call per line the session adds (a start or end line, a block's
    // records while "Display" is ticked, the test's and the clearing's lines), at its end,
    // bytes as they are, each kept with CR LF. The core says which lines are a reply's: a
    // line added outside a reply is laid out, drawn and told to a screen reader at once.
    virtual void Memo1Add(std::string_view line) = 0;
    // A line a reply adds before the request that answers the reply is written: it is in the
    // transcript at once, but its rows, paint and screen-reader events wait for
    // Memo1ReplyHandled.
    virtual void Memo1AddReplyLine(std::string_view line) { Memo1Add(line); }
    virtual void Memo1Clear() = 0;
    virtual std::string Memo1Text() const = 0;
    // A chunk's handler has returned, its request written: the lines it added may now be laid
    // out. Also after a handler that failed.
    virtual void Memo1ReplyHandled() {}
};

}  // namespace form
