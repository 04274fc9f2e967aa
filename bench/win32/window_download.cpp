/*
 * Drives the form by sending its controls the messages a user's clicks would cause, then runs the
 * message loop until the link is idle again or time is up. Timings come from three places: a
 * wrapper around the receive callback, the spans of the watched windows and the component's own
 * timeline. All three are set up after the port opens and before Start. The callback is put back
 * before the port closes, and the timeline is detached after.
 */
#include "window_download.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "app/win32/form1.h"
#include "clock.h"
#include "platform/reply_timeline.h"
#include "support/scripted_dialogs.h"
#include "ui_thread_spans.h"

using namespace form1_design;

namespace {

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());  // port names are ASCII
}

// The program's loop (main.cpp), with a deadline.
template <typename Condition>
bool RunLoopUntil(TForm1& form, Condition done, int timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
        MSG message;
        // The condition is tested before each message, so the loop stops right after the one that
        // fulfils it. Otherwise the queue is emptied, since the wait above wakes only for input
        // not yet looked at.
        while (!done() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!form.PreTranslateMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    return true;
}

// The component's stamps of each chunk, moved onto NowUs by the handler's start, which both
// clocks saw.
void AddComponentSteps(const platform::TReplyTimeline& timeline, WindowDownload& run) {
    using platform::TReplyStep;
    const size_t chunks = std::min(timeline.Chunks(), run.handlerStartUs.size());
    for (size_t i = 0; i < chunks; ++i) {
        const int64_t start = timeline.At(i, TReplyStep::HandlerStart);
        std::array<int64_t, 4> us{};
        const TReplyStep steps[] = {TReplyStep::ChunkRead, TReplyStep::ChunkPosted,
                                    TReplyStep::UiTaken, TReplyStep::WriteReturned};
        for (size_t k = 0; k < us.size(); ++k) {
            const int64_t at = timeline.At(i, steps[k]);
            // The stamps count thousandths of a microsecond. With the handler's start at 9000 us
            // and stamped 5,000,000, a chunk read at 4,200,000 lands on 9000 - 800 = 8200.
            us[k] = start != 0 && at != 0 ? run.handlerStartUs[i] + (at - start) / 1000 : 0;
        }
        run.componentUs.push_back(us);
    }
}

std::string ButtonText(HWND button) {
    char text[64] = {};
    GetWindowTextA(button, text, sizeof text);
    return text;
}

}  // namespace

WindowDownload DownloadWithTheWindow(const std::string& port, bool display, int timeoutMs) {
    WindowDownload run;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Moving the pointer leaves the object in place, so this reference still reads the boxes while
    // the form holds them.
    ScriptedDialogs& boxes = *dialogs;
    TForm1 form(std::move(dialogs));
    form.Show(SW_SHOWNORMAL);
    SetForegroundWindow(form.Handle());

    HWND list = form.Control(ComboBox1);
    // An exact match over the whole list, so COM1 does not pick COM10.
    const LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(Wide(port).c_str()));
    if (index < 0) {
        run.why = port + " is not in the list";
        return run;
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    const bool ticked = SendMessageW(form.Control(CheckBox2), BM_GETCHECK, 0, 0) == BST_CHECKED;
    // BM_CLICK toggles the box, so it is sent only when the state differs from the one asked for.
    if (ticked != display) {
        SendMessageW(form.Control(CheckBox2), BM_CLICK, 0, 0);
    }
    SendMessageW(form.Control(BitBtn1), BM_CLICK, 0, 0);
    // The click has been handled when SendMessageW returns, so the caption already tells whether
    // the port opened.
    if (ButtonText(form.Control(BitBtn1)) != "Close") {
        run.why = "the port did not open: " + (boxes.errors.empty() ? "" : boxes.errors[0].text);
        return run;
    }
    // The window's own handling of each chunk, from the event to its return.
    auto original = form.Core().Comm1.OnReceiveData;
    form.Core().Comm1.OnReceiveData = [&run, original](platform::TComm* s, const uint8_t* b,
                                                       uint16_t n) {
        run.handlerStartUs.push_back(NowUs());
        original(s, b, n);
        run.handlerEndUs.push_back(NowUs());
    };
    Watch(form.Handle(), "window");
    Watch(form.Control(Memo1), "transcript");
    Watch(form.Control(Edit1), "total");
    if (HWND dispatcher = FindWindowExA(HWND_MESSAGE, nullptr, "TrelvikUiDispatcher", nullptr)) {
        Watch(dispatcher, "dispatcher");
    }
    // Whatever opening the window left behind is done before the clock starts.
    RunLoopUntil(
        form, [] { return false; }, 300);
    ClearSpans();

    platform::TReplyTimeline timeline(100'000);
    platform::RecordReplyTimeline(&timeline);
    const double cpu0 = ProcessCpuMs();
    SendMessageW(form.Control(BitBtn4), BM_CLICK, 0, 0);
    const auto over = [&] { return form.Core().Exchange().LinkState == com::Idle; };
    const bool finished = RunLoopUntil(form, over, timeoutMs);
    run.cpuMs = ProcessCpuMs() - cpu0;
    // The first failure found gives the reason, so running out of time is reported even when an
    // error box was shown too.
    if (!finished) {
        run.why = "no end line within " + std::to_string(timeoutMs / 1000) + " s";
    } else if (ButtonText(form.Control(BitBtn4)) != "Start") {
        // "Stop" stays after a time-out: a reply was split by a pause, or lost.
        run.why =
            "the download timed out after " + std::to_string(run.handlerStartUs.size()) + " chunks";
    } else if (!boxes.errors.empty()) {
        run.why = "a box: " + boxes.errors[0].text;
    } else {
        run.ended = true;
    }
    // Put back before the close, so chunks handled while closing are not timed.
    form.Core().Comm1.OnReceiveData = original;
    SendMessageW(form.Control(BitBtn1), BM_CLICK, 0, 0);
    // Closed, so no chunk is on its way.
    platform::RecordReplyTimeline(nullptr);
    // Done after a failed download too, so the chunks that did arrive keep their stamps.
    AddComponentSteps(timeline, run);
    return run;
}
