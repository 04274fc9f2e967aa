// The serial device on POSIX: a tty claimed for us alone (port_claim.h), read without
// blocking and cut into chunks by the gap rule (platform/chunk_rule.h), woken by an eventfd. The
// gap is timed by a timerfd: a poll's own time-out may end up to a thousandth of it late, and five
// times that in a niced process, whatever the thread's timer slack.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/chunk_rule.h"
#include "platform/exceptions.h"
#include "platform/posix/port_claim.h"
#include "platform/reply_timeline.h"
#include "platform/serial_device.h"
#include "platform/tcomm.h"

namespace platform {

namespace {

constexpr short kBroken = POLLERR | POLLHUP | POLLNVAL;

// Arms `timerFd` to fire at `deadline` on the steady clock, which is CLOCK_MONOTONIC.
void ArmAt(int timerFd, ChunkClock::time_point deadline) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    at.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    ::timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &at, nullptr);
}

class PosixSerialDevice final : public ISerialDevice {
public:
    PosixSerialDevice(ClaimedPort port, int stopFd, int gapFd)
        : port_(port), stopFd_(stopFd), gapFd_(gapFd) {}

    Transfer ReadChunk(uint8_t* chunk, size_t size) override;
    size_t WriteNow(const uint8_t* data, size_t size) override {
        const ssize_t n = ::write(port_.fd, data, size);
        return n > 0 ? static_cast<size_t>(n) : 0;  // the writer meets any error itself
    }
    Transfer WriteSome(const uint8_t* data, size_t size) override;
    void Interrupt() override {
        const uint64_t one = 1;
        (void)!::write(stopFd_, &one, sizeof one);
    }
    void Release() override {
        ReleasePort(port_);
        ::close(stopFd_);
        ::close(gapFd_);
    }

private:
    ClaimedPort port_;
    const int stopFd_;
    const int gapFd_;  // fires when the gap after the last byte has passed
    bool timerSlackSet_ = false;
};

ISerialDevice::Transfer PosixSerialDevice::ReadChunk(uint8_t* chunk, size_t size) {
    if (!timerSlackSet_) {
        // The gap is timed to the microsecond; the default slack of 50 us would end chunks
        // late. Only the reader calls this, so the slack is the reader thread's.
        ::prctl(PR_SET_TIMERSLACK, 1UL);
        timerSlackSet_ = true;
    }
    size_t have = 0;
    ChunkClock::time_point lastByte{};
    for (;;) {
        // The first byte is awaited without limit: the gap timer is armed only after a byte.
        pollfd fds[3] = {{port_.fd, POLLIN, 0}, {stopFd_, POLLIN, 0}, {gapFd_, POLLIN, 0}};
        const int ready = ::ppoll(fds, 3, nullptr, nullptr);
        if (ready < 0 && errno != EINTR) {
            return {have, false};
        }
        if (ready > 0 && fds[1].revents != 0) {
            return {0, false};  // a chunk still being gathered belongs to the input we discard
        }
        if (ready > 0 && fds[2].revents != 0) {
            uint64_t expirations = 0;
            (void)!::read(gapFd_, &expirations, sizeof expirations);
        }
        if (ready > 0 && (fds[0].revents & POLLIN) == 0 && (fds[0].revents & kBroken) != 0) {
            return {have, false};  // the device is gone (adapter pulled, far side of a pty closed)
        }
        // The line is read before the clock is asked. Bytes waiting now came while this thread
        // was not looking (the process stopped, the host busy), so they belong to the chunk
        // however late it woke: a Windows driver times the gap between arrivals, never by its
        // reader. Only a wake-up that finds nothing waiting can end the chunk, once more than
        // the gap has passed since the read that brought its last byte; the clock is read
        // before that empty read, so the silence of the line was at least that long.
        const auto asked = ChunkClock::now();
        const ssize_t n = ::read(port_.fd, chunk + have, size - have);
        if (n > 0) {
            have += static_cast<size_t>(n);
            lastByte = ChunkClock::now();
            ArmAt(gapFd_, GapEnds(lastByte));
            NoteLastByteRead(
                std::chrono::duration_cast<std::chrono::nanoseconds>(lastByte.time_since_epoch())
                    .count());
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return {have, false};
        } else if (NextChunkStep(have, lastByte, asked) == ChunkStep::End) {
            return {have, true};
        }
        // A full chunk goes at once, without waiting for a gap.
        if (have == size) {
            return {have, true};
        }
    }
}

ISerialDevice::Transfer PosixSerialDevice::WriteSome(const uint8_t* data, size_t size) {
    for (;;) {
        const ssize_t n = ::write(port_.fd, data, size);
        if (n > 0) {
            return {static_cast<size_t>(n), true};
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return {0, false};
        }
        pollfd fds[2] = {{port_.fd, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return {0, false};
        }
        if (fds[1].revents != 0 ||
            ((fds[0].revents & POLLOUT) == 0 && (fds[0].revents & kBroken) != 0)) {
            return {0, false};
        }
    }
}

}  // namespace

std::unique_ptr<ISerialDevice> OpenSerialDevice(const std::string& commName) {
    ClaimedPort port = ClaimPort(DevicePathForPort(commName));
    const int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int gapFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (stopFd < 0 || gapFd < 0) {
        ReleasePort(port);
        for (const int fd : {stopFd, gapFd}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        throw ECommsError(kEventError);
    }
    return std::make_unique<PosixSerialDevice>(port, stopFd, gapFd);
}

}  // namespace platform
