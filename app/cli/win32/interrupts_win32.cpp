// The console calls its control handler on a thread of its own, so the work runs there. For a
// close, log-off or shutdown the process ends when the handler returns; the handler then waits,
// and the program's own end comes first.

#include <windows.h>

#include "app/cli/interrupts.h"

namespace cli {

namespace {

std::function<void(int)>* handler = nullptr;

// The system gives a closing console 5 seconds; the program stops well within them.
constexpr DWORD kClosingWaitMs = 10000;

BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            (*handler)(kSignalInterrupt);
            return TRUE;
        case CTRL_CLOSE_EVENT:
            (*handler)(kSignalHangUp);
            break;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            (*handler)(kSignalTerminate);
            break;
        default:
            return FALSE;
    }
    ::Sleep(kClosingWaitMs);
    return TRUE;
}

}  // namespace

void WatchSignals(std::function<void(int)> onSignal) {
    handler = new std::function<void(int)>(std::move(onSignal));  // lives to the end
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace cli
