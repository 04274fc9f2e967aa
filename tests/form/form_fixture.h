#pragma once
// The window's logic against stand-in controls, boxes and UI thread: no toolkit, no display.

#include <gtest/gtest.h>

#include <string>

#include "form/form1_core.h"
#include "support/fake_controls.h"
#include "support/queue_dispatcher.h"
#include "support/reply_builder.h"
#include "support/scripted_dialogs.h"

class FormCore : public testing::Test {
protected:
    // What the user's click on "SaveToFile" does.
    void ClickCheckBox1() { state.SetChecked(form::CheckBox1, !state.Checked(form::CheckBox1)); }
    void ChooseCapture(const std::string& path) {
        dialogs.saveAnswers.push_back(path);
        ClickCheckBox1();
        ASSERT_TRUE(state.Checked(form::CheckBox1));
    }
    // A chunk as the serial component delivers it.
    void Receive(const Bytes& chunk) {
        core.Comm1.OnReceiveData(&core.Comm1, chunk.data(), static_cast<uint16_t>(chunk.size()));
    }
    std::string LastError() const {
        return dialogs.errors.empty() ? "" : dialogs.errors.back().text;
    }

    FakeControls controls;
    ScriptedDialogs dialogs;
    QueueDispatcher ui;
    form::TForm1Core core{controls, dialogs, ui};
    form::TWindowState& state = core.State();
};
