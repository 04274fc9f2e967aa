#pragma once
// Ctrl+C (and Ctrl+Break on Windows) as an event rather than the end of the process; one
// backend per system.

#include <functional>

namespace cli {

// From now on each Ctrl+C calls `onInterrupt` on a thread of its own instead of ending the
// process. Call before any other thread starts: the serial component's threads must not
// take the signal.
void WatchInterrupts(std::function<void()> onInterrupt);

}  // namespace cli
