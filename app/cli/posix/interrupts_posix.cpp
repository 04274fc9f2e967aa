// The signals are blocked in every thread and taken by one thread of its own with sigwait, so
// the work they trigger runs as ordinary code, not in a signal handler. A SIGPIPE that a write
// raises stays pending on the writing thread, and the write fails with EPIPE: a closed pipe is
// then an error of standard output like any other.

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "app/cli/interrupts.h"

namespace cli {

void WatchSignals(std::function<void(int signal)> onSignal) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&set, signal);
    }
    // Threads started later inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, onSignal = std::move(onSignal)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0) {
                onSignal(signal);
            }
        }
    }).detach();
}

}  // namespace cli
