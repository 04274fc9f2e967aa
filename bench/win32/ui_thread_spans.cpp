/*
 * Replaces a window's procedure with one that stamps the time around the original and appends a
 * span to a log. Watch fills the map in which Timed finds the original on each message. Neither
 * map nor log has a lock, so all of this belongs on the thread that owns the windows.
 */
#include "ui_thread_spans.h"

#include <map>

#include "clock.h"

namespace {

struct Watched {
    WNDPROC original;
    const char* name;
    bool wide;
};

std::map<HWND, Watched>& WatchedWindows() {
    static std::map<HWND, Watched> windows;
    return windows;
}

std::vector<UiSpan>& SpanLog() {
    static std::vector<UiSpan> spans;
    return spans;
}

LRESULT CALLBACK Timed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Watched watched = WatchedWindows().at(window);
    const int64_t start = NowUs();
    const LRESULT result = watched.wide
                               ? CallWindowProcW(watched.original, window, message, wParam, lParam)
                               : CallWindowProcA(watched.original, window, message, wParam, lParam);
    // Logged on return, so a nested message's span stands before that of the message that caused
    // it.
    SpanLog().push_back({start, NowUs(), watched.name, message});
    return result;
}

}  // namespace

// To be called once per window: a second call would store Timed as the original, and it would then
// call itself without end.
void Watch(HWND window, const char* name) {
    const bool wide = IsWindowUnicode(window) != FALSE;
    const LONG_PTR original =
        wide ? GetWindowLongPtrW(window, GWLP_WNDPROC) : GetWindowLongPtrA(window, GWLP_WNDPROC);
    // Known before the first message comes through the new procedure.
    WatchedWindows()[window] = {reinterpret_cast<WNDPROC>(original), name, wide};
    const LONG_PTR timed = reinterpret_cast<LONG_PTR>(&Timed);
    wide ? SetWindowLongPtrW(window, GWLP_WNDPROC, timed)
         : SetWindowLongPtrA(window, GWLP_WNDPROC, timed);
}

const std::vector<UiSpan>& Spans() {
    return SpanLog();
}

void ClearSpans() {
    SpanLog().clear();
}
