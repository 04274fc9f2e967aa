#pragma once
// The window's state, once for every shell: the window's caption and each control's caption or
// text, enabled, shown and ticked state. It begins as the design has it. The handlers and the
// exchange change it, a shell forwards the user's changes to it, and its observer, the shell,
// is told once of each real change and draws it.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "form/design.h"

namespace form {

enum class TAspect { Text, Enabled, Checked };

class TWindowState;

class IStateObserver {
public:
    virtual ~IStateObserver() = default;
    virtual void WindowCaptionChanged(const TWindowState& state) = 0;
    virtual void ControlChanged(const TWindowState& state, TControl control, TAspect aspect) = 0;
};

class TWindowState {
public:
    TWindowState();
    TWindowState(const TWindowState&) = delete;
    TWindowState& operator=(const TWindowState&) = delete;

    // Told of every change from now on; null for none.
    void SetObserver(IStateObserver* observer) { observer_ = observer; }
    // CheckBox1's handler: raised at every change of its state, by the user or the program,
    // after the observer has been told and before SetChecked returns.
    std::function<void()> OnCheckBox1Change;
    // CheckBox2 ("Display") changed, raised as OnCheckBox1Change is.
    std::function<void()> OnCheckBox2Change;

    const std::string& WindowCaption() const { return windowCaption_; }
    // A button's caption, a box's text, ComboBox1's selected item. Bytes: ASCII, but IN_CMD
    // holds a path as the program keeps its paths.
    const std::string& Text(TControl control) const { return controls_[control].text; }
    bool Enabled(TControl control) const { return controls_[control].enabled; }
    bool Visible(TControl control) const { return controls_[control].visible; }
    bool Checked(TControl control) const { return controls_[control].checked; }

    // Each tells the observer only when the value differs from the one held.
    void SetWindowCaption(std::string_view caption);
    void SetText(TControl control, std::string_view text);
    void SetEnabled(TControl control, bool enabled);
    void SetChecked(TControl control, bool checked);

private:
    struct TControlState {
        std::string text;
        bool enabled;
        bool visible;
        bool checked;
    };

    void Tell(TControl control, TAspect aspect);

    std::string windowCaption_;
    std::array<TControlState, kControlCount> controls_;
    IStateObserver* observer_ = nullptr;
};

}  // namespace form
