#pragma once
// Runs the calling thread at a real-time priority while it lives, where the system allows it,
// so that a peer keeps its line's pace beside busy processes. Without the right, the thread
// keeps its priority and Granted() says so.

#include <pthread.h>
#include <sched.h>

class ScopedRealTime {
public:
    ScopedRealTime() {
        ::pthread_getschedparam(::pthread_self(), &oldPolicy_, &oldParam_);
        sched_param fifo{};
        fifo.sched_priority = 10;
        granted_ = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &fifo) == 0;
    }
    ~ScopedRealTime() {
        if (granted_) {
            ::pthread_setschedparam(::pthread_self(), oldPolicy_, &oldParam_);
        }
    }
    ScopedRealTime(const ScopedRealTime&) = delete;
    ScopedRealTime& operator=(const ScopedRealTime&) = delete;

    bool Granted() const { return granted_; }

private:
    int oldPolicy_ = SCHED_OTHER;
    sched_param oldParam_{};
    bool granted_ = false;
};
