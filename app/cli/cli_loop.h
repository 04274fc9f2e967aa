#pragma once
// The shell's one thread of work: runs what the serial component posts, one item at a time
// in the order posted, and ticks the session's reply timer every 100 ms while it runs.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "form/design.h"
#include "platform/ui_dispatcher.h"

namespace cli {

class TCliLoop : public platform::IUiDispatcher {
public:
    static constexpr std::chrono::milliseconds kTickInterval = form::kTickInterval;

    void Post(std::function<void()> work) override;

    // From any thread: makes Run return and Interrupted() true.
    void Interrupt();
    bool Interrupted() const;

    // Runs posted work and calls `tick` every kTickInterval until `done()` holds after an
    // item or a tick, or Interrupt() is called. Work left queued when the loop is destroyed
    // is dropped.
    void Run(const std::function<void()>& tick, const std::function<bool()>& done);

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool interrupted_ = false;
};

}  // namespace cli
