#pragma once
// Runs the thread's message loop, as the program's own would, until a condition holds or a
// while has passed: timer ticks, posted chunks and the transcript's updates all come this way.

#include <windows.h>

#include "app/win32/form1.h"

inline void Pump(TForm1& form) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!form.PreTranslateMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

template <typename Condition>
bool WaitFor(TForm1& form, Condition condition, DWORD timeoutMs = 20000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        Pump(form);
        if (condition()) {
            return true;
        }
        if (GetTickCount64() > deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

inline void PumpFor(TForm1& form, DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    WaitFor(
        form, [&] { return GetTickCount64() >= until; }, ms + 1000);
}
