// The window's state: its first values, and what its observer, the shell, is told.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "form/window_state.h"
#include "form_fixture.h"
#include "support/temp_dir.h"

namespace {

using form::TAspect;
using form::TControl;

class Recorder : public form::IStateObserver {
public:
    void WindowCaptionChanged(const form::TWindowState& state) override {
        told.push_back("caption " + state.WindowCaption());
    }
    void ControlChanged(const form::TWindowState& state, TControl control,
                        TAspect aspect) override {
        std::string value;
        switch (aspect) {
            case TAspect::Text:
                value = "text " + state.Text(control);
                break;
            case TAspect::Enabled:
                value = state.Enabled(control) ? "enabled" : "disabled";
                break;
            case TAspect::Checked:
                value = state.Checked(control) ? "ticked" : "unticked";
                break;
        }
        told.push_back(std::string(form::kControls[control].name) + " " + value);
    }
    std::vector<std::string> told;
};

// Right after start the port is closed.
TEST(WindowState, BeginsAsTheDesignHasIt) {
    const form::TWindowState state;
    EXPECT_EQ(state.Text(form::ComboBox1), "COM1");
    EXPECT_EQ(state.Text(form::ComboBox1), form::PortNames().front());
    EXPECT_EQ(state.Text(form::BitBtn1), "Open");
    EXPECT_EQ(state.Text(form::BitBtn4), "Start");
    for (const TControl box : {form::Edit1, form::IN_CMD}) {
        EXPECT_EQ(state.Text(box), "") << form::kControls[box].name;
    }
    for (const TControl button : {form::BitBtn4, form::BitBtn5, form::BitBtn6}) {
        EXPECT_FALSE(state.Enabled(button)) << form::kControls[button].name;
    }
    for (const TControl always :
         {form::ComboBox1, form::BitBtn2, form::BitBtn3, form::CheckBox1, form::CheckBox2}) {
        EXPECT_TRUE(state.Enabled(always)) << form::kControls[always].name;
    }
    EXPECT_TRUE(state.Checked(form::CheckBox2));
    EXPECT_FALSE(state.Checked(form::CheckBox1));
    EXPECT_FALSE(state.Visible(form::BitBtn7));
    EXPECT_EQ(form::PortNames().size(), 32u);
    EXPECT_EQ(form::PortNames().back(), "COM32");
}

// Every reply sets the total, mostly to what it is already: the shell hears of a new value
// only, so it lays out, repaints and announces nothing for the same one.
TEST(WindowState, TellsItsObserverOnceOfEachRealChange) {
    struct Step {
        const char* name;
        void (*apply)(form::TWindowState&);
        std::vector<std::string> told;
    };
    const Step steps[] = {
        {"a new total",
         [](form::TWindowState& s) { s.SetText(form::Edit1, "77"); },
         {"Edit1 text 77"}},
        {"the same total", [](form::TWindowState& s) { s.SetText(form::Edit1, "77"); }, {}},
        {"another total",
         [](form::TWindowState& s) { s.SetText(form::Edit1, "78"); },
         {"Edit1 text 78"}},
        {"a caption as it is",
         [](form::TWindowState& s) { s.SetText(form::BitBtn4, "Start"); },
         {}},
        {"enabled, twice",
         [](form::TWindowState& s) {
             s.SetEnabled(form::BitBtn5, true);
             s.SetEnabled(form::BitBtn5, true);
         },
         {"BitBtn5 enabled"}},
        {"disabled as it is",
         [](form::TWindowState& s) { s.SetEnabled(form::BitBtn6, false); },
         {}},
        {"unticked",
         [](form::TWindowState& s) { s.SetChecked(form::CheckBox2, false); },
         {"CheckBox2 unticked"}},
        {"unticked again", [](form::TWindowState& s) { s.SetChecked(form::CheckBox2, false); }, {}},
        {"the window's caption, twice",
         [](form::TWindowState& s) {
             s.SetWindowCaption("Trelvik V1.02");
             s.SetWindowCaption("Trelvik V1.02");
         },
         {"caption Trelvik V1.02"}},
    };
    form::TWindowState state;
    Recorder shell;
    state.SetObserver(&shell);
    for (const Step& step : steps) {
        shell.told.clear();
        step.apply(state);
        EXPECT_EQ(shell.told, step.told) << step.name;
    }
}

// As a click would, the program's change of CheckBox1 runs its handler, after the shell has
// been told and before the change returns; a handler that unticks the box runs again, nested.
TEST(WindowState, AChangeOfCheckBox1RaisesItsHandlerOncePerChange) {
    form::TWindowState state;
    Recorder shell;
    state.SetObserver(&shell);
    std::vector<std::string> handled;
    state.OnCheckBox1Change = [&] {
        handled.push_back(std::to_string(shell.told.size()) +
                          (state.Checked(form::CheckBox1) ? " ticked" : " unticked"));
        if (state.Checked(form::CheckBox1)) {
            state.SetChecked(form::CheckBox1, false);  // as a cancelled dialog does
        }
    };
    state.SetChecked(form::CheckBox1, false);
    state.SetChecked(form::CheckBox2, false);
    EXPECT_TRUE(handled.empty()) << "no change of CheckBox1";

    shell.told.clear();
    state.SetChecked(form::CheckBox1, true);
    EXPECT_EQ(handled, (std::vector<std::string>{"1 ticked", "2 unticked"}));
    EXPECT_EQ(shell.told, (std::vector<std::string>{"CheckBox1 ticked", "CheckBox1 unticked"}));
    EXPECT_FALSE(state.Checked(form::CheckBox1));
}

// A download's every data reply sets the same total: the shell hears of it once.
TEST_F(FormCore, ADownloadTellsTheShellOfTheTotalOnlyWhenItChanges) {
    auto totalsTold = [&] {
        size_t count = 0;
        for (const auto& [control, aspect] : controls.changes) {
            count += control == form::Edit1 && aspect == TAspect::Text;
        }
        return count;
    };
    core.Click(form::TButton::BitBtn4);
    EXPECT_EQ(state.Text(form::Edit1), "...");
    Receive(ShortReply(0x5A, 0, 10));
    Receive(DataReply(0x5A, 0, 10, "one"));
    ASSERT_EQ(state.Text(form::Edit1), "10");
    ASSERT_EQ(totalsTold(), 2u) << "\"...\", then the total";
    Receive(DataReply(0x5A, 0, 10, "two"));
    Receive(DataReply(0x5A, 0, 10, "three"));
    EXPECT_EQ(totalsTold(), 2u);
    EXPECT_EQ(state.Text(form::BitBtn4), "Stop");
}

// The shell is told of the captions and arrangements the handlers set, and of nothing else.
TEST_F(FormCore, TheShellHearsOfTheWindowsCaptionAndOfTheCapturePath) {
    EXPECT_EQ(controls.windowCaption, "Trelvik V1.02");
    EXPECT_TRUE(controls.changes.empty()) << "creation changes no control";
    TempDir dir;
    ChooseCapture(dir / "track");
    EXPECT_EQ(controls.changes,
              (std::vector<std::pair<TControl, TAspect>>{{form::CheckBox1, TAspect::Checked},
                                                         {form::IN_CMD, TAspect::Text}}));
}

}  // namespace
