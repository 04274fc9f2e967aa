#pragma once
// A UI thread for tests without a toolkit: work posted from any thread waits in a queue until
// the test thread runs it in RunUntil/RunFor, in order, as an event loop would.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_dispatcher.h"

class QueueDispatcher : public platform::IUiDispatcher {
public:
    void Post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        posted_.notify_one();
    }

    // Runs posted work until `done` holds or `limit` passes; true when it held.
    template <typename Condition>
    bool RunUntil(Condition done, std::chrono::steady_clock::duration limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                if (!posted_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
                    return done();
                }
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
        return true;
    }

    void RunFor(std::chrono::steady_clock::duration span) {
        RunUntil([] { return false; }, span);
    }

    // Work posted and not yet run.
    size_t Pending() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};
