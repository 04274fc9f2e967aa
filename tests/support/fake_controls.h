#pragma once
// The shell's side of the window without a toolkit: it records what the window's state tells
// it and keeps the transcript.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form/controls.h"

class FakeControls : public form::IControls {
public:
    void Attach(form::TWindowState& attached) override { state = &attached; }
    void WindowCaptionChanged(const form::TWindowState& told) override {
        windowCaption = told.WindowCaption();
    }
    void ControlChanged(const form::TWindowState&, form::TControl control,
                        form::TAspect aspect) override {
        changes.emplace_back(control, aspect);
    }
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

    form::TWindowState* state = nullptr;
    std::string windowCaption;
    // Every change told, in order.
    std::vector<std::pair<form::TControl, form::TAspect>> changes;
    std::string memo;
    std::function<void(std::string_view)> onMemo1Add;
    std::function<void()> onMemo1ReplyHandled;
};
