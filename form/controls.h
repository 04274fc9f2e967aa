#pragma once
// form: the main window's behaviour with no toolkit. TForm1Core holds its state and its
// handlers and is the exchange engine's host; a shell (Qt on Linux, Win32 on Windows) draws
// the controls behind IControls and forwards every event to the core.

#include <string>
#include <string_view>

namespace form {

enum class TButton { BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7 };
enum class TCheckBox { CheckBox1, CheckBox2 };

// The controls as the window's logic sees them. Texts are bytes: Edit1 and the captions are
// ASCII, IN_CMD holds a path in the system's 8-bit encoding.
class IControls {
public:
    virtual ~IControls() = default;

    virtual void SetWindowCaption(const std::string& caption) = 0;

    virtual std::string ButtonCaption(TButton button) const = 0;
    virtual void SetButtonCaption(TButton button, const std::string& caption) = 0;
    virtual void SetButtonEnabled(TButton button, bool enabled) = 0;

    virtual bool Checked(TCheckBox box) const = 0;
    // As a click would, a change of CheckBox1 makes the shell call CheckBox1Changed() before
    // this returns.
    virtual void SetChecked(TCheckBox box, bool checked) = 0;

    virtual void SetEdit1Text(const std::string& text) = 0;
    virtual void SetIN_CMDText(const std::string& text) = 0;
    virtual std::string ComboBox1Text() const = 0;

    // The transcript: lines added at its end, bytes as they are, each kept with CR LF.
    virtual void Memo1Add(std::string_view line) = 0;
    virtual void Memo1Clear() = 0;
    virtual std::string Memo1Text() const = 0;
    // A chunk's handler has returned, its request written: the lines it added may now be laid
    // out. Also after a handler that failed.
    virtual void Memo1ReplyHandled() {}
};

}  // namespace form
