#pragma once
// The way back to the UI thread: worker threads post work here, and the shell's event loop
// runs it, one item at a time and in the order posted.

#include <functional>

namespace platform {

class IUiDispatcher {
public:
    virtual ~IUiDispatcher() = default;
    // Callable from any thread; returns at once. Work still queued when the dispatcher is
    // destroyed is dropped, never run.
    virtual void Post(std::function<void()> work) = 0;
};

}  // namespace platform
