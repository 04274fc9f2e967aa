#pragma once
// Where the UI thread spends its time: windows are subclassed, and every message they take
// is logged as a span with the performance counter's start and end. Nested messages (a
// handler that sends to a child) are spans of their own, inside their caller's.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct UiSpan {
    int64_t startUs, endUs;
    const char* window;  // the name given to Watch
    UINT message;
};

// Watches `window` until the process ends; `name` must outlive the spans.
void Watch(HWND window, const char* name);
const std::vector<UiSpan>& Spans();
void ClearSpans();
