// Interposes the driver calls that line_calls.h records. Linked only into the test program
// that needs it: every other caller in the process passes straight through to libc.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <optional>

#include "line_calls.h"

namespace line_calls {

namespace {

// The mutex guards every other field, since the interposed calls may come from any thread. An
// empty failName means that no failure is due.
struct State {
    std::mutex mutex;
    bool recording = false;
    std::vector<Call> calls;
    std::string failName;
    int failError = 0;
    std::function<void(termios&)> alter;
    bool settingsWritten = false;
};

State& Shared() {
    // Built on first use, so a call made while other globals are still being initialised finds it
    // ready.
    static State state;
    return state;
}

template <typename Fn>
Fn Next(const char* name) {
    // RTLD_NEXT looks past this program's own definition; calling the function by its plain name
    // would come straight back here.
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

std::string IoctlName(unsigned long request) {
    switch (request) {
        case TIOCEXCL:
            return "TIOCEXCL";
        case TIOCNXCL:
            return "TIOCNXCL";
        case TIOCGEXCL:
            return "TIOCGEXCL";
        case TIOCMBIC:
            return "TIOCMBIC";
        case TIOCMBIS:
            return "TIOCMBIS";
        case TIOCMSET:
            return "TIOCMSET";
        default:
            // Other requests stay distinguishable by their decimal number: request 5 becomes
            // "ioctl 5".
            return "ioctl " + std::to_string(request);
    }
}

// Records the call; an error to fail it with, if one is due.
std::optional<int> Enter(int fd, const std::string& name, int arg = 0, const char* path = nullptr) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.recording) {
        return std::nullopt;
    }
    // Recorded before the failure is decided, so a call that is made to fail is in the list too. A
    // null path becomes "", as a std::string cannot be built from null.
    s.calls.push_back({fd, name, arg, path != nullptr ? path : ""});
    if (s.failName == name) {
        // Cleared so that just one call fails; calls with other names leave it pending.
        s.failName.clear();
        return s.failError;
    }
    return std::nullopt;
}

}  // namespace

// Clears any pending failure and alteration, so FailNext and AlterReadBack have to be called after
// Start.
void Start() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.failName.clear();
    s.alter = nullptr;
    s.settingsWritten = false;
    s.recording = true;
}

std::vector<Call> Stop() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.recording = false;
    s.failName.clear();
    s.alter = nullptr;
    s.settingsWritten = false;
    // The moved-from vector is left in no particular state; Start clears it before the next
    // recording.
    return std::move(s.calls);
}

// `name` must be spelt as recorded, such as "TIOCEXCL" or "flock". One failure can be pending, and
// a second call replaces it.
void FailNext(const std::string& name, int error) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.failName = name;
    s.failError = error;
}

// `alter` runs with the mutex held, so it must not call an interposed function or this namespace's
// own: that would lock the mutex twice.
void AlterReadBack(std::function<void(termios&)> alter) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.alter = std::move(alter);
}

}  // namespace line_calls

using line_calls::Enter;

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    // These requests point to an int of modem line bits, whose value is recorded. For others the
    // pointer may lead to something else, so 0 is recorded.
    const bool lines = request == TIOCMBIC || request == TIOCMBIS || request == TIOCMSET;
    if (const auto error = Enter(fd, line_calls::IoctlName(request),
                                 lines && arg != nullptr ? *static_cast<int*>(arg) : 0)) {
        // Fails as the driver would, with errno and -1, and the real call is never made.
        errno = *error;
        return -1;
    }
    static const auto next = line_calls::Next<int (*)(int, unsigned long, ...)>("ioctl");
    return next(fd, request, arg);
}

extern "C" int flock(int fd, int operation) noexcept {
    // The operation is not passed on, so locking and unlocking are both recorded as "flock" with
    // 0.
    if (const auto error = Enter(fd, "flock")) {
        errno = *error;
        return -1;
    }
    static const auto next = line_calls::Next<int (*)(int, int)>("flock");
    return next(fd, operation);
}

extern "C" int tcflush(int fd, int queue) noexcept {
    if (const auto error = Enter(fd, "tcflush")) {
        errno = *error;
        return -1;
    }
    static const auto next = line_calls::Next<int (*)(int, int)>("tcflush");
    return next(fd, queue);
}

extern "C" int tcsetattr(int fd, int when, const termios* t) noexcept {
    if (const auto error = Enter(fd, "tcsetattr")) {
        errno = *error;
        return -1;
    }
    static const auto next = line_calls::Next<int (*)(int, int, const termios*)>("tcsetattr");
    const int result = next(fd, when, t);
    if (result == 0) {
        line_calls::State& s = line_calls::Shared();
        std::lock_guard lock(s.mutex);
        // Only a successful write during a recording arms the alteration. Enter has released the
        // mutex by now, so it is not held during the driver's call.
        s.settingsWritten = s.recording;
    }
    return result;
}

extern "C" int tcgetattr(int fd, termios* t) noexcept {
    if (const auto error = Enter(fd, "tcgetattr")) {
        errno = *error;
        return -1;
    }
    static const auto next = line_calls::Next<int (*)(int, termios*)>("tcgetattr");
    const int result = next(fd, t);
    line_calls::State& s = line_calls::Shared();
    std::lock_guard lock(s.mutex);
    // Reads before the first write come back unchanged; after it, each successful read is altered
    // until Stop.
    if (result == 0 && s.settingsWritten && s.alter) {
        s.alter(*t);
    }
    return result;
}

namespace {

template <typename Open>
int OpenRecorded(const char* symbol, const char* path, int flags, va_list args) {
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    // There is no descriptor yet, so -1 stands in and the path tells which file was meant.
    if (const auto error = Enter(-1, "open", 0, path)) {
        errno = *error;
        return -1;
    }
    // Not static like the others: open and open64 share this instantiation, so a static would keep
    // whichever symbol came first.
    const auto next = line_calls::Next<Open>(symbol);
    return next(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = OpenRecorded<int (*)(const char*, int, ...)>("open", path, flags, args);
    va_end(args);
    return fd;
}

// Recorded as "open" too, so FailNext("open") works whichever of the two names the caller was
// built with.
extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = OpenRecorded<int (*)(const char*, int, ...)>("open64", path, flags, args);
    va_end(args);
    return fd;
}
