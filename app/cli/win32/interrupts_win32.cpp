// The console calls its control handler on a thread of its own, so the work runs there.

#include <windows.h>

#include "app/cli/interrupts.h"

namespace cli {

namespace {

std::function<void()>* handler = nullptr;

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;  // closing the console, logging off: the default ends the process
    }
    (*handler)();
    return TRUE;
}

}  // namespace

void WatchInterrupts(std::function<void()> onInterrupt) {
    handler = new std::function<void()>(std::move(onInterrupt));  // lives to the end
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace cli
