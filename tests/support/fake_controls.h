#pragma once
// The window's controls without a toolkit: they keep what the logic sets, and a change of
// "SaveToFile" raises its handler, as a real check box does.

#include <functional>
#include <map>
#include <string>

#include "form/controls.h"

class FakeControls : public form::IControls {
public:
    FakeControls() {
        captions[form::TButton::BitBtn1] = "Open";
        captions[form::TButton::BitBtn4] = "Start";
        for (const auto button :
             {form::TButton::BitBtn4, form::TButton::BitBtn5, form::TButton::BitBtn6}) {
            enabled[button] = false;
        }
        checked[form::TCheckBox::CheckBox2] = true;
    }

    void SetWindowCaption(const std::string& caption) override { windowCaption = caption; }
    std::string ButtonCaption(form::TButton button) const override {
        const auto it = captions.find(button);
        return it == captions.end() ? "" : it->second;
    }
    void SetButtonCaption(form::TButton button, const std::string& caption) override {
        captions[button] = caption;
    }
    void SetButtonEnabled(form::TButton button, bool on) override { enabled[button] = on; }
    bool Checked(form::TCheckBox box) const override {
        const auto it = checked.find(box);
        return it != checked.end() && it->second;
    }
    void SetChecked(form::TCheckBox box, bool on) override {
        const bool changed = Checked(box) != on;
        checked[box] = on;
        if (changed && box == form::TCheckBox::CheckBox1 && onCheckBox1Changed) {
            onCheckBox1Changed();
        }
    }
    void SetEdit1Text(const std::string& text) override { edit1 = text; }
    void SetIN_CMDText(const std::string& text) override { inCmd = text; }
    std::string ComboBox1Text() const override { return comboBox1; }
    void Memo1Add(std::string_view line) override {
        if (onMemo1Add) {
            onMemo1Add(line);
        }
        memo.append(line);
        memo += "\r\n";
    }
    void Memo1ReplyHandled() override {
        if (onMemo1ReplyHandled) {
            onMemo1ReplyHandled();
        }
    }
    void Memo1Clear() override { memo.clear(); }
    std::string Memo1Text() const override { return memo; }

    bool IsEnabled(form::TButton button) const {
        const auto it = enabled.find(button);
        return it == enabled.end() || it->second;
    }

    std::string windowCaption;
    std::map<form::TButton, std::string> captions;
    std::map<form::TButton, bool> enabled;
    std::map<form::TCheckBox, bool> checked;
    std::string edit1, inCmd, comboBox1 = "COM1", memo;
    std::function<void()> onCheckBox1Changed;
    std::function<void(std::string_view)> onMemo1Add;
    std::function<void()> onMemo1ReplyHandled;
};
