#pragma once
// The signals that end the program, as events rather than the end of the process, so that
// it can stop as Close does: Ctrl+C, a kill, a closed terminal. One backend per system.

#include <functional>

namespace cli {

// The signal numbers the exit status is made of (128 + n), also on Windows, where the
// console's events stand for them.
inline constexpr int kSignalHangUp = 1;       // SIGHUP; on Windows the console was closed
inline constexpr int kSignalInterrupt = 2;    // SIGINT; Ctrl+C, on Windows Ctrl+Break too
inline constexpr int kSignalBrokenPipe = 13;  // SIGPIPE, sent by a kill
inline constexpr int kSignalTerminate = 15;   // SIGTERM; on Windows log-off and shutdown

// From now on each of those signals calls `onSignal` with its number on a thread of its own
// instead of ending the process. Call before any other thread starts: the serial component's
// threads must not take them. A write to a closed pipe then fails with EPIPE rather than
// raising SIGPIPE. On Windows the process ends when `onSignal` returns from a console's
// close, log-off or shutdown, so it returns only once the work is done or the system's
// time is up.
void WatchSignals(std::function<void(int signal)> onSignal);

}  // namespace cli
