// The hidden window that brings work back to the UI thread.

#include "platform/win32/ui_dispatcher_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Win32UiDispatcher;

// Runs the thread's message loop until `done` holds or `limit` passes.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

TEST(Win32UiDispatcher, RunsWorkFromOtherThreadsOnItsOwnThreadInOrder) {
    Win32UiDispatcher ui;
    const DWORD uiThread = GetCurrentThreadId();
    std::vector<int> ran;
    bool onUiThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 20000; ++i) {  // more than a thread's message queue holds
            ui.Post([&, i] {
                onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
                ran.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs outside the message loop";
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 20000; })) << ran.size();
    EXPECT_TRUE(onUiThread);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(ran[i], i);
    }
}

TEST(Win32UiDispatcher, ANestedMessageLoopRunsTheFollowingWorkInOrder) {
    // As a modal box does, opened by a chunk handler while more chunks arrive.
    Win32UiDispatcher ui;
    std::vector<std::string> ran;
    ui.Post([&] {
        ran.push_back("first begins");
        PumpUntil([&] { return ran.size() == 3; });
        ran.push_back("first ends");
    });
    ui.Post([&] { ran.push_back("second"); });
    ui.Post([&] { ran.push_back("third"); });
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first begins", "second", "third", "first ends"}));
}

TEST(Win32UiDispatcher, WorkStillQueuedWhenItGoesIsDropped) {
    auto ran = std::make_shared<int>(0);
    {
        Win32UiDispatcher ui;
        ui.Post([ran] { ++*ran; });
    }
    Win32UiDispatcher next;  // a new window of the same class gets no stale wake-up
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(*ran, 0);
    EXPECT_EQ(ran.use_count(), 1) << "the dropped work is destroyed, not leaked";
}

}  // namespace
