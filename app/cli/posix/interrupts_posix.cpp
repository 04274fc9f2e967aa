// SIGINT is blocked in every thread and taken by one thread of its own with sigwait, so the
// work it triggers runs as ordinary code, not in a signal handler.

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "app/cli/interrupts.h"

namespace cli {

void WatchInterrupts(std::function<void()> onInterrupt) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    // Threads started later inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, onInterrupt = std::move(onInterrupt)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0) {
                onInterrupt();
            }
        }
    }).detach();
}

}  // namespace cli
