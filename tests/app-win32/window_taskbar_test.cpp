// The program's task-bar entry: a hidden owner of the main window titled with the application
// title, which minimises and restores the main window and hands activation on to it.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "app/win32/form1.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

// EnumThreadWindows' callback: a WINAPI function, which a lambda is not on 32-bit Windows.
BOOL CALLBACK AddTaskBarWindow(HWND window, LPARAM list) {
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const bool button = (extended & WS_EX_APPWINDOW) ||
                        (!GetWindow(window, GW_OWNER) && !(extended & WS_EX_TOOLWINDOW));
    if (IsWindowVisible(window) && button) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    return TRUE;
}

// The windows of this thread that Windows gives a task-bar button: shown, with no owner, not a
// tool window, or asking for one with WS_EX_APPWINDOW.
std::vector<HWND> TaskBarWindows() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), AddTaskBarWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

class Win32TaskBar : public testing::Test {
protected:
    Win32TaskBar() { form = MakeScriptedForm(dialogs); }
    HWND Main() const { return form->Handle(); }
    HWND Owner() const { return form->ApplicationHandle(); }
    bool Settles(bool (*condition)(HWND, HWND)) {
        return WaitFor(
            *form, [&] { return condition(Main(), Owner()); }, 5000);
    }

    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

// This program is app_win32_taskbar_test.exe: "app_win32_taskbar_test" by the title rule.
TEST_F(Win32TaskBar, OneEntryTitledWithTheApplicationTitleThatOwnsTheMainWindow) {
    const std::vector<HWND> entries = TaskBarWindows();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], Owner());
    EXPECT_EQ(WindowText(Owner()), L"app_win32_taskbar_test");
    EXPECT_EQ(GetWindow(Main(), GW_OWNER), Owner());
    EXPECT_EQ(WindowText(Main()), L"Trelvik V1.02");
    // It has a button but shows nothing of itself on the screen.
    RECT place{};
    GetWindowRect(Owner(), &place);
    EXPECT_TRUE(IsRectEmpty(&place));
}

TEST_F(Win32TaskBar, TheMinimiseButtonMinimisesTheEntryAndTheEntryRestoresTheWindow) {
    SendMessageW(Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(Settles([](HWND main, HWND owner) {
        return IsIconic(owner) && !IsWindowVisible(main);
    })) << "iconic "
        << IsIconic(Owner()) << ", window shown " << IsWindowVisible(Main());
    // A click on the entry restores it.
    SendMessageW(Owner(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(Settles([](HWND main, HWND owner) {
        return !IsIconic(owner) && IsWindowVisible(main) && !IsIconic(main) &&
               GetActiveWindow() == main;
    })) << "iconic "
        << IsIconic(Owner()) << ", window shown " << IsWindowVisible(Main());
}

// Windows minimises the entry's window itself, as "Show the desktop" does.
TEST_F(Win32TaskBar, MinimisingTheEntryHidesTheWindowAndRestoringShowsIt) {
    ShowWindow(Owner(), SW_MINIMIZE);
    EXPECT_TRUE(Settles([](HWND main, HWND) { return !IsWindowVisible(main); }));
    ShowWindow(Owner(), SW_RESTORE);
    EXPECT_TRUE(Settles(
        [](HWND main, HWND) { return IsWindowVisible(main) && GetActiveWindow() == main; }));
}

TEST_F(Win32TaskBar, ActivatingTheEntryActivatesTheWindow) {
    SetActiveWindow(Owner());
    EXPECT_TRUE(Settles([](HWND main, HWND) { return GetActiveWindow() == main; }));
}

TEST_F(Win32TaskBar, ClosingTheEntryClosesTheWindow) {
    PostMessageW(Owner(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Settles([](HWND main, HWND) { return !IsWindow(main); }));
}

TEST(Win32TaskBarStart, AMinimisedStartShowsOnlyTheEntry) {
    TForm1 form(std::make_unique<ScriptedDialogs>());
    form.Show(SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(WaitFor(
        form, [&] { return IsIconic(form.ApplicationHandle()) && !IsWindowVisible(form.Handle()); },
        5000));
    ShowWindow(form.ApplicationHandle(), SW_RESTORE);
    EXPECT_TRUE(WaitFor(
        form, [&] { return IsWindowVisible(form.Handle()) != FALSE; }, 5000));
}

}  // namespace
