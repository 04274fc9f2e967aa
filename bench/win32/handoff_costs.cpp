/*
 * Measures how long a sleeping thread takes to wake, once through its message queue and once
 * through a condition variable. In both, the signalling side pauses, stamps the time and signals,
 * and the woken side subtracts that stamp from its own reading. Each function joins its helper
 * thread before the locals they share go away.
 */
#include "handoff_costs.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "clock.h"

namespace {
constexpr UINT kWake = WM_APP + 7;
constexpr DWORD kPauseMs = 5;  // lets the waiting side fall asleep again
}  // namespace

std::vector<double> PostedMessageWakeUs(int times) {
    std::vector<double> us;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // this thread has a queue now
    const DWORD self = GetCurrentThreadId();
    std::atomic<int64_t> postedAt{0};
    std::thread poster([&] {
        for (int i = 0; i < times; ++i) {
            Sleep(kPauseMs);
            // Stamped before the post, so the message cannot arrive ahead of its time; atomic
            // because no lock guards it.
            postedAt = NowUs();
            PostThreadMessageW(self, kWake, 0, 0);
        }
    });
    for (int i = 0; i < times && GetMessageW(&message, nullptr, 0, 0) > 0;) {
        if (message.message == kWake) {
            us.push_back(static_cast<double>(NowUs() - postedAt));
            ++i;
        }
    }
    poster.join();
    return us;
}

std::vector<double> ConditionWakeUs(int times) {
    std::vector<double> us;
    std::mutex mutex;
    std::condition_variable changed;
    int pending = 0;
    int64_t signalledAt = 0;
    std::thread waiter([&] {
        for (int i = 0; i < times; ++i) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return pending > 0; });
            --pending;
            // Read under the lock that also guards the write, so a plain integer will do.
            us.push_back(static_cast<double>(NowUs() - signalledAt));
        }
    });
    for (int i = 0; i < times; ++i) {
        Sleep(kPauseMs);
        {
            std::lock_guard lock(mutex);
            ++pending;
            signalledAt = NowUs();
        }
        changed.notify_all();
    }
    waiter.join();
    return us;
}
