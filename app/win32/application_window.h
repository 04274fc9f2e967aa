#pragma once
// The program's entry in the task bar: a hidden window that owns the main window and carries
// the application title, so the task bar and Alt+Tab show the title rather than the main
// window's caption. The system gives a button only to shown windows that have no owner; this
// one is shown with no size, so it has the button and nothing on the screen. Minimising and
// restoring it hides and shows the main window, and activating it activates the main window.

#include <windows.h>

#include <string>

class TApplicationWindow {
public:
    TApplicationWindow(const std::wstring& title, HICON bigIcon, HICON smallIcon);
    ~TApplicationWindow();
    TApplicationWindow(const TApplicationWindow&) = delete;
    TApplicationWindow& operator=(const TApplicationWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    // The window that stands behind the task-bar entry; created with this one as its owner.
    void SetMainWindow(HWND main) { main_ = main; }
    void Show(bool minimised);
    void Minimise();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ActivateMain();

    HWND hwnd_ = nullptr;
    HWND main_ = nullptr;
    bool mainHidden_ = false;  // by the minimising, to be shown again by the restoring
};
