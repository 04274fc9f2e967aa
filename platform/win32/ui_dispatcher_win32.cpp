#include "platform/win32/ui_dispatcher_win32.h"

#include <windows.h>

#include <stdexcept>

namespace platform {

namespace {

constexpr const char* kClassName = "TrelvikUiDispatcher";
constexpr UINT kRunQueued = WM_APP + 1;

}  // namespace

struct DispatcherWindow {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kRunQueued) {
            auto* self = reinterpret_cast<Win32UiDispatcher*>(GetWindowLongPtrA(window, 0));
            if (self != nullptr) {
                self->RunQueued();
            }
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

Win32UiDispatcher::Win32UiDispatcher() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    if (!GetClassInfoA(instance, kClassName, &windowClass)) {
        windowClass.lpfnWndProc = &DispatcherWindow::Proc;
        windowClass.cbWndExtra = sizeof(LONG_PTR);
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass);
    }
    const HWND window =
        CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (window == nullptr) {
        throw std::runtime_error("cannot create the dispatcher window");
    }
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
}

Win32UiDispatcher::~Win32UiDispatcher() {
    const HWND window = static_cast<HWND>(window_);
    SetWindowLongPtrA(window, 0, 0);  // a wake-up still in the queue finds nobody
    DestroyWindow(window);
}

void Win32UiDispatcher::Post(std::function<void()> work) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        wake = !wakePosted_;
        wakePosted_ = true;
    }
    // One wake-up for a run of posts: the thread's message queue has a limit, the work none.
    if (wake && !PostMessageA(static_cast<HWND>(window_), kRunQueued, 0, 0)) {
        std::lock_guard lock(mutex_);
        wakePosted_ = false;
    }
}

void Win32UiDispatcher::RunQueued() {
    {
        std::lock_guard lock(mutex_);
        wakePosted_ = false;
    }
    // One item at a time: the work may open a modal box whose loop brings us back here, and
    // the queue's order must hold across that nesting.
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                return;
            }
            work = std::move(queue_.front());
            queue_.pop_front();
            // A modal loop inside this work must find the rest, not wait for it to end.
            if (!queue_.empty() && !wakePosted_) {
                wakePosted_ = PostMessageA(static_cast<HWND>(window_), kRunQueued, 0, 0) != 0;
            }
        }
        work();
    }
}

}  // namespace platform
