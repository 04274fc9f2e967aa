// The Win32 window driven through the system's input queue, as the user drives it: quick
// double clicks on the buttons, Enter and Space on a focused button, Tab and the focus marks.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/form1.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

void Send(std::vector<INPUT> inputs) {
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
              inputs.size());
}

INPUT MouseButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

INPUT Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Both clicks in one batch: they reach the window well within the double-click time.
void DoubleClick(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    Send({MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP),
          MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP)});
}

void Press(WORD key) {
    Send({Key(key, false), Key(key, true)});
}

class Win32Input : public testing::Test {
protected:
    Win32Input() { form = MakeScriptedForm(dialogs); }
    void SetUp() override {
        ASSERT_TRUE(WaitFor(
            *form, [&] { return GetForegroundWindow() == form->Handle(); }, 5000))
            << "keys go to the foreground window";
    }
    HWND Of(TControl control) const { return form->Control(control); }
    std::string TextOf(TControl control) const { return Narrow(WindowText(Of(control))); }
    bool Settles(const std::function<bool()>& condition) {
        return WaitFor(*form, condition, 20000);
    }

    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

// What each button does twice, seen from outside, with the port closed: "Open" fails to open
// COM1, which the session leaves unmapped; "Start" goes to "Stop" and back.
struct ButtonCase {
    TControl button;
    std::function<bool(Win32Input&)> pressedOnce;
    std::function<bool(Win32Input&)> pressedTwice;
};

class Win32InputCases : public Win32Input {
public:
    size_t Errors() const { return dialogs->errors.size(); }
    size_t SaveDialogs() const { return dialogs->saveRequests.size(); }
    size_t Questions() const { return dialogs->questions.size(); }
    std::string Caption(TControl control) const { return TextOf(control); }
    std::string Status() const { return TextOf(Edit1); }

    static std::vector<ButtonCase> Cases() {
        return {
            {BitBtn1, [](Win32Input& t) { return Self(t).Errors() == 1; },
             [](Win32Input& t) { return Self(t).Errors() == 2; }},
            {BitBtn2, [](Win32Input& t) { return Self(t).SaveDialogs() == 1; },
             [](Win32Input& t) { return Self(t).SaveDialogs() == 2; }},
            {BitBtn4, [](Win32Input& t) { return Self(t).Caption(BitBtn4) == "Stop"; },
             [](Win32Input& t) {
                 return Self(t).Caption(BitBtn4) == "Start" && Self(t).Status() == "...";
             }},
            {BitBtn6, [](Win32Input& t) { return Self(t).Questions() == 1; },
             [](Win32Input& t) { return Self(t).Questions() == 2; }},
            {BitBtn3, [](Win32Input& t) { return Self(t).form->Memo1Text().empty(); },
             [](Win32Input& t) { return Self(t).form->Memo1Text().empty(); }},
        };
    }

private:
    static Win32InputCases& Self(Win32Input& t) { return static_cast<Win32InputCases&>(t); }
};

void EnableCommands(TForm1& form) {
    for (auto button : {form::TButton::BitBtn4, form::TButton::BitBtn5, form::TButton::BitBtn6}) {
        form.Core().State().SetEnabled(form::ControlOf(button), true);
    }
}

TEST_F(Win32InputCases, AQuickDoubleClickIsTwoClicksOnEveryColouredButton) {
    EnableCommands(*form);
    for (const ButtonCase& c : Cases()) {
        if (kControls[c.button].kind != TKind::ColouredButton) {
            continue;
        }
        DoubleClick(Of(c.button));
        EXPECT_TRUE(Settles([&] { return c.pressedTwice(*this); })) << kControls[c.button].name;
    }
}

// Notes every message that reaches the window, before the window's own handling.
class MessageSpy {
public:
    MessageSpy(HWND window, std::function<void(UINT, WPARAM, LPARAM)> note)
        : window_(window), note_(std::move(note)) {
        SetWindowSubclass(window_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~MessageSpy() { RemoveWindowSubclass(window_, Proc, 1); }
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self) {
        reinterpret_cast<MessageSpy*>(self)->note_(message, wParam, lParam);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window_;
    std::function<void(UINT, WPARAM, LPARAM)> note_;
};

// On a closed port GetSum shows nothing of a second request; count the clicks it takes.
TEST_F(Win32Input, AQuickDoubleClickOnGetSumIsTwoClicks) {
    EnableCommands(*form);
    int clicks = 0;
    MessageSpy spy(form->Handle(), [&](UINT message, WPARAM wParam, LPARAM lParam) {
        clicks += message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
                  reinterpret_cast<HWND>(lParam) == Of(BitBtn5);
    });
    DoubleClick(Of(BitBtn5));
    EXPECT_TRUE(Settles([&] { return clicks == 2; })) << clicks << " clicks";
}

TEST_F(Win32InputCases, EnterAndSpacePressTheFocusedButton) {
    EnableCommands(*form);
    for (WORD key : {VK_RETURN, VK_SPACE}) {
        const char* keyName = key == VK_RETURN ? "Enter" : "Space";
        for (const ButtonCase& c : Cases()) {
            form->Memo1Add("a line");
            SetFocus(Of(c.button));
            Press(key);
            EXPECT_TRUE(Settles([&] { return c.pressedOnce(*this); }))
                << keyName << " on " << kControls[c.button].name;
            Press(key);
            EXPECT_TRUE(Settles([&] { return c.pressedTwice(*this); }))
                << keyName << " twice on " << kControls[c.button].name;
        }
        // Reset the counts for the second key.
        dialogs->errors.clear();
        dialogs->saveRequests.clear();
        dialogs->questions.clear();
    }
}

TEST_F(Win32Input, EnterOnACheckBoxOrTheDropDownPressesNothing) {
    SetFocus(Of(CheckBox1));
    Press(VK_RETURN);
    SetFocus(Of(ComboBox1));
    Press(VK_RETURN);
    // Space on "Display" is a marker that every key before it has been handled.
    SetFocus(Of(CheckBox2));
    Press(VK_SPACE);
    EXPECT_TRUE(Settles([&] { return SendMessageW(Of(CheckBox2), BM_GETCHECK, 0, 0) == 0; }));
    EXPECT_EQ(SendMessageW(Of(CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(dialogs->saveRequests.empty());
    EXPECT_EQ(TextOf(ComboBox1), "COM1");
}

// Tab and Shift+Tab walk the designed order through the enabled controls, both ways round.
TEST_F(Win32Input, TabAndShiftTabFollowTheDesignedOrder) {
    EnableCommands(*form);
    const TControl order[] = {ComboBox1, Memo1,     BitBtn1, BitBtn2, BitBtn3, IN_CMD,
                              BitBtn5,   CheckBox1, Edit1,   BitBtn4, BitBtn6, CheckBox2};
    const int count = static_cast<int>(std::size(order));
    SetFocus(Of(ComboBox1));
    for (int i = 1; i <= count; ++i) {
        Press(VK_TAB);
        const TControl next = order[i % count];
        EXPECT_TRUE(Settles([&] { return GetFocus() == Of(next); }))
            << "Tab to " << kControls[next].name;
    }
    for (int i = count - 1; i >= 0; --i) {
        Send({Key(VK_SHIFT, false), Key(VK_TAB, false), Key(VK_TAB, true), Key(VK_SHIFT, true)});
        const TControl previous = order[i];
        EXPECT_TRUE(Settles([&] { return GetFocus() == Of(previous); }))
            << "Shift+Tab to " << kControls[previous].name;
    }
}

// Tab, as the message loop hands it to the window, walks the table's order and skips what is
// disabled or hidden, then wraps around.
TEST_F(Win32Input, TabInTheDialogLoopFollowsTheDesignedOrder) {
    SetFocus(Of(ComboBox1));
    ASSERT_EQ(GetFocus(), Of(ComboBox1));
    const TControl expected[] = {Memo1,     BitBtn1, BitBtn2,   BitBtn3,  IN_CMD,
                                 CheckBox1, Edit1,   CheckBox2, ComboBox1};
    for (TControl next : expected) {
        const MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        EXPECT_TRUE(form->PreTranslateMessage(tab));
        EXPECT_EQ(GetFocus(), Of(next)) << "expected " << kControls[next].name;
    }
    form->Core().State().SetEnabled(BitBtn5, true);
    SetFocus(Of(IN_CMD));
    const MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    form->PreTranslateMessage(tab);
    EXPECT_EQ(GetFocus(), Of(BitBtn5)) << "an enabled GetSum takes its place in the order";
}

// Windows hides the focus marks until the keyboard is used, unless the user asked to see them
// always; the window tells it of the keyboard's use. (Wine keeps no such state to read back.)
TEST_F(Win32Input, TabAsksForTheFocusMarks) {
    std::vector<WPARAM> changes;
    MessageSpy spy(form->Handle(), [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_CHANGEUISTATE) {
            changes.push_back(wParam);
        }
    });
    SetFocus(Of(BitBtn1));
    Press(VK_TAB);
    ASSERT_TRUE(Settles([&] { return GetFocus() == Of(BitBtn2); }));
    const auto shown = std::find_if(changes.begin(), changes.end(), [](WPARAM change) {
        return LOWORD(change) == UIS_CLEAR && (HIWORD(change) & UISF_HIDEFOCUS);
    });
    EXPECT_NE(shown, changes.end()) << changes.size() << " changes of the UI state";
}

}  // namespace
