#include "platform/posix/port_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exceptions.h"
#include "platform/posix/held_lock.h"
#include "platform/posix/line_settings.h"
#include "platform/serial_device.h"

namespace platform {

namespace {

[[noreturn]] void GiveUp(int fd, const char* text) {
    ::close(fd);
    throw ECommsError(text);
}

// Once the port is ours: our own exclusive flag goes with us.
[[noreturn]] void GiveBack(ClaimedPort& port, const char* text) {
    if (port.exclusive) {
        ::ioctl(port.fd, TIOCNXCL);
    }
    GiveUp(port.fd, text);
}

// Takes the flock unless another program holds the port alone, by flock or by TIOCEXCL.
// Root opens a TIOCEXCL device all the same, so the flag is read rather than relied on.
bool LockForUs(int fd) {
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        return false;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Opening a tty raises both lines; a logger that resets on DTR must see them drop at once.
bool DropModemLines(int fd) {
    int lines = ModemLinesHeldOff();
    // A pseudo-terminal has no modem lines.
    return ::ioctl(fd, TIOCMBIC, &lines) == 0 || errno == ENOTTY || errno == EINVAL;
}

}  // namespace

ClaimedPort ClaimPort(const std::string& path) {
    if (path.empty()) {
        throw ECommsError(kOpenError);
    }
    // Opening a tty raises DTR and RTS before we could ask anything: a port that another
    // program has locked is not opened at all.
    if (IsLockedByAnyone(path)) {
        throw ECommsError(kOpenError);
    }
    ClaimedPort port;
    port.fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port.fd < 0) {
        throw ECommsError(errno == EISDIR ? kNotCommHandle : kOpenError);
    }
    if (!::isatty(port.fd)) {
        GiveUp(port.fd, kNotCommHandle);
    }
    if (!LockForUs(port.fd)) {
        GiveUp(port.fd, kOpenError);
    }

    // Ours from here on. TIOCEXCL also keeps out programs (without root) that do not flock.
    port.exclusive = ::ioctl(port.fd, TIOCEXCL) == 0;
    if (!DropModemLines(port.fd)) {
        GiveBack(port, kOpenError);
    }
    termios settings{};
    if (::tcgetattr(port.fd, &settings) != 0) {
        GiveBack(port, kOpenError);
    }
    settings = LoggerLine(settings);
    if (::tcflush(port.fd, TCIOFLUSH) != 0 || ::tcsetattr(port.fd, TCSANOW, &settings) != 0) {
        GiveBack(port, kOpenError);
    }
    // tcsetattr succeeds when the driver took any one of the settings.
    if (::tcgetattr(port.fd, &settings) != 0 || !IsLoggerLine(settings)) {
        GiveBack(port, kOpenError);
    }
    return port;
}

void ReleasePort(ClaimedPort& port) {
    if (port.fd < 0) {
        return;
    }
    ::tcflush(port.fd, TCIOFLUSH);
    // On a pty the flag outlives our descriptor while the master lives.
    if (port.exclusive) {
        ::ioctl(port.fd, TIOCNXCL);
    }
    ::close(port.fd);  // drops the flock as well
    port = {};
}

}  // namespace platform
