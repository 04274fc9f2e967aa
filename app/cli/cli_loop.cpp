#include "app/cli/cli_loop.h"

namespace cli {

void TCliLoop::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void TCliLoop::Interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    wake_.notify_one();
}

bool TCliLoop::Interrupted() const {
    std::lock_guard lock(mutex_);
    return interrupted_;
}

void TCliLoop::Run(const std::function<void()>& tick, const std::function<bool()>& done) {
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now() + kTickInterval;
    std::unique_lock lock(mutex_);
    while (!interrupted_) {
        wake_.wait_until(lock, nextTick, [&] { return interrupted_ || !queue_.empty(); });
        if (interrupted_) {
            break;
        }
        // A tick that is due goes first, so a flood of chunks cannot hold the timer back.
        if (queue_.empty() || Clock::now() >= nextTick) {
            lock.unlock();
            tick();
            // Ticks keep their 100 ms rhythm; after a long stall they start afresh.
            nextTick += kTickInterval;
            if (nextTick < Clock::now()) {
                nextTick = Clock::now() + kTickInterval;
            }
        } else {
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
        }
        if (done()) {
            return;
        }
        lock.lock();
    }
}

}  // namespace cli
