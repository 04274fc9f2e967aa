/*
 * Holds one record per control, indexed by TControl; the setters compare, store, then notify. An
 * equal value stops at the comparison, so an observer that sends back what it was just told starts
 * no loop.
 */
#include "form/window_state.h"

namespace form {

TWindowState::TWindowState() {
    for (int i = 0; i < kControlCount; ++i) {
        const TControlDesign& design = kControls[i];
        // Filled in TControlState's declaration order; swapping two of the bools would still
        // compile.
        controls_[i] = {design.text, design.enabled, design.visible, design.checked};
    }
}

void TWindowState::Tell(TControl control, TAspect aspect) {
    if (observer_) {
        observer_->ControlChanged(*this, control, aspect);
    }
}

void TWindowState::SetWindowCaption(std::string_view caption) {
    if (windowCaption_ == caption) {
        return;
    }
    windowCaption_ = caption;
    if (observer_) {
        observer_->WindowCaptionChanged(*this);
    }
}

void TWindowState::SetText(TControl control, std::string_view text) {
    if (controls_[control].text == text) {
        return;
    }
    // Stored before Tell, because the observer receives no value and must read it back through
    // Text.
    controls_[control].text = text;
    Tell(control, TAspect::Text);
}

void TWindowState::SetEnabled(TControl control, bool enabled) {
    if (controls_[control].enabled == enabled) {
        return;
    }
    controls_[control].enabled = enabled;
    Tell(control, TAspect::Enabled);
}

void TWindowState::SetChecked(TControl control, bool checked) {
    if (controls_[control].checked == checked) {
        return;
    }
    controls_[control].checked = checked;
    Tell(control, TAspect::Checked);
    // A handler that sets this box again re-enters SetChecked and raises itself once more.
    if (control == CheckBox1 && OnCheckBox1Change) {
        OnCheckBox1Change();
    }
    if (control == CheckBox2 && OnCheckBox2Change) {
        OnCheckBox2Change();
    }
}

}  // namespace form
