/*
 * Shows a form and times single Win32 calls on its controls, giving one list of samples per call.
 * Calls that leave nothing behind are repeated in one batch; those that do are timed one by one,
 * with the clean-up outside the measured span. The last cost needs a second thread, which sleeps
 * on a condition variable while this one notifies it.
 */
#include "handler_calls.h"

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/win32/form1.h"
#include "clock.h"
#include "support/scripted_dialogs.h"

using namespace form1_design;

namespace {

constexpr UINT_PTR kSpareTimer = 77;

// A sample is the difference of two whole-microsecond readings, so a very short call can come out
// as 0.
template <typename Call>
std::vector<double> Timed(int times, Call call) {
    std::vector<double> us;
    for (int i = 0; i < times; ++i) {
        const int64_t start = NowUs();
        call();
        us.push_back(static_cast<double>(NowUs() - start));
    }
    return us;
}

void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

}  // namespace

std::vector<std::pair<std::string, std::vector<double>>> HandlerCallCosts(int times) {
    TForm1 form(std::make_unique<ScriptedDialogs>());
    form.Show(SW_SHOWNORMAL);
    Drain();
    HWND total = form.Control(Edit1);
    HWND display = form.Control(CheckBox2);
    HWND view = form.Control(Memo1);
    std::vector<std::pair<std::string, std::vector<double>>> costs;
    costs.emplace_back("total box text read (GetWindowTextW)", Timed(times, [&] {
                           wchar_t text[32];
                           GetWindowTextLengthW(total);
                           GetWindowTextW(total, text, 32);
                       }));
    costs.emplace_back("check box read (BM_GETCHECK)",
                       Timed(times, [&] { SendMessageW(display, BM_GETCHECK, 0, 0); }));
    std::vector<double> setTimer;
    for (int i = 0; i < times; ++i) {
        setTimer.push_back(Timed(1, [&] { SetTimer(view, kSpareTimer, 10, nullptr); })[0]);
        // Killed after each sample, so that the next SetTimer makes a new timer instead of
        // resetting this one.
        KillTimer(view, kSpareTimer);
    }
    costs.emplace_back("timer set (SetTimer)", setTimer);
    std::vector<double> post;
    for (int i = 0; i < times; ++i) {
        post.push_back(Timed(1, [&] { PostMessageW(form.Handle(), WM_NULL, 0, 0); })[0]);
        Drain();
    }
    costs.emplace_back("message posted (PostMessageW)", post);
    // The notifying side of the writer's wake-up, with the writer asleep on it.
    std::mutex mutex;
    std::condition_variable changed;
    int pending = 0;
    bool stop = false;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // The count carries the wake-up, not the notification: one raised while the writer is
            // not yet waiting is still found by the predicate.
            changed.wait(lock, [&] { return stop || pending > 0; });
            if (stop) {
                return;
            }
            --pending;
        }
    });
    std::vector<double> notify;
    for (int i = 0; i < times; ++i) {
        Sleep(2);  // the writer is asleep again
        notify.push_back(Timed(1, [&] {
            {
                // The sample covers taking the lock and raising the count as well as the notify.
                std::lock_guard lock(mutex);
                ++pending;
            }
            changed.notify_all();
        })[0]);
    }
    {
        // Set under the lock, so the writer cannot miss it between its test and its sleep. The
        // join must come before the locals it uses go away.
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    writer.join();
    costs.emplace_back("condition variable notified (the write's hand-off)", notify);
    return costs;
}
