#include "app/win32/application_window.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TApplication";

ATOM RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass);
}

}  // namespace

TApplicationWindow::TApplicationWindow(const std::wstring& title, HICON bigIcon, HICON smallIcon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM windowClass = RegisterWindowClass(instance, WindowProc);
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    // A caption and a minimise box give the task-bar entry its menu; no size keeps it unseen.
    CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)),
                    title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                    (desktop.left + desktop.right) / 2, (desktop.top + desktop.bottom) / 2, 0, 0,
                    nullptr, nullptr, instance, this);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

TApplicationWindow::~TApplicationWindow() {
    if (IsWindow(hwnd_)) {
        DestroyWindow(hwnd_);
    }
}

void TApplicationWindow::Show(bool minimised) {
    ShowWindow(hwnd_, minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
}

void TApplicationWindow::Minimise() {
    ShowWindow(hwnd_, SW_MINIMIZE);
}

LRESULT CALLBACK TApplicationWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TApplicationWindow*>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TApplicationWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT TApplicationWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The system hides owned pop-ups with their owner, but the main window is no
            // pop-up: hide and show it here, however the entry was minimised or restored.
            if (wParam == SIZE_MINIMIZED && main_ && IsWindowVisible(main_)) {
                ShowWindow(main_, SW_HIDE);
                mainHidden_ = true;
            } else if (wParam == SIZE_RESTORED && mainHidden_) {
                mainHidden_ = false;
                ShowWindow(main_, SW_SHOW);
                ActivateMain();
            }
            return 0;
        case WM_SETFOCUS:
            if (!IsIconic(hwnd_)) {
                ActivateMain();
            }
            return 0;
        case WM_CLOSE:
            // "Close window" on the task-bar entry closes the program's window.
            if (main_) {
                PostMessageW(main_, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// To the window the user last worked in: the main window, or a box open over it.
void TApplicationWindow::ActivateMain() {
    HWND target = GetLastActivePopup(hwnd_);
    if (target == hwnd_ || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        target = main_;
    }
    if (target && IsWindowVisible(target) && IsWindowEnabled(target)) {
        SetActiveWindow(target);
    }
}
