#pragma once
// The Win32 way back to the UI thread: a hidden message-only window of the thread that
// creates the dispatcher. Its message loop (the window's, or that of any modal box or dialog
// open meanwhile) runs the posted work.

#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_dispatcher.h"

namespace platform {

class Win32UiDispatcher : public IUiDispatcher {
public:
    Win32UiDispatcher();  // on the UI thread
    ~Win32UiDispatcher() override;
    Win32UiDispatcher(const Win32UiDispatcher&) = delete;
    Win32UiDispatcher& operator=(const Win32UiDispatcher&) = delete;

    void Post(std::function<void()> work) override;

private:
    friend struct DispatcherWindow;
    void RunQueued();

    void* window_ = nullptr;  // HWND
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool wakePosted_ = false;
};

}  // namespace platform
