#include "sim_loop.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace trelvik::sim {
namespace {

// Small pieces keep every gap inside a frame to a couple of milliseconds,
// far below any inter-byte timeout the host may use to cut its reads.
constexpr std::size_t kPacedPiece = 8;
// The host writes a frame in one go; a fragment this old will never complete.
constexpr std::int64_t kStaleInputUs = 300'000;
// How long to wait for the host to take the last block before hanging up.
constexpr std::int64_t kDrainLimitUs = 2'000'000;
constexpr std::int64_t kDrainQuietUs = 50'000;

volatile sig_atomic_t g_stop = 0;
sigset_t g_waitMask;

void onStopSignal(int) {
    g_stop = 1;
}

timespec toTimespec(std::int64_t us) {
    return timespec{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
}

}  // namespace

std::int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Blocked except inside ppoll, so a signal can never slip in between the
    // check of g_stop and going to sleep.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigprocmask(SIG_BLOCK, &block, &g_waitMask);
    sigdelset(&g_waitMask, SIGINT);
    sigdelset(&g_waitMask, SIGTERM);
}

SimLoop::SimLoop(PtyPort& port, Logger& logger, FaultPlan& faults, ExchangeLog& log, Config config)
    : port_(port), logger_(logger), faults_(faults), log_(log), config_(config) {}

SimLoop::End SimLoop::run() {
    std::vector<CommandDecoder::Event> events;
    while (true) {
        if (g_stop) {
            return End::Signal;
        }
        std::int64_t now = monotonicUs();
        if (decoder_.hasPartial() && now - lastInputUs_ >= kStaleInputUs) {
            decoder_.flush(events);
            handleEvents(events);
        }
        std::int64_t wake = pumpOutput();
        if (hangUpNow_) {
            hangUp();
            return End::HungUp;
        }
        if (decoder_.hasPartial()) {
            const std::int64_t stale = lastInputUs_ + kStaleInputUs;
            wake = wake < 0 ? stale : std::min(wake, stale);
        }

        now = monotonicUs();
        const bool listen = now >= masterQuietUntil_;
        if (!listen) {
            wake = wake < 0 ? masterQuietUntil_ : std::min(wake, masterQuietUntil_);
        }
        pollfd fds[2]{};
        nfds_t nfds = 0;
        const nfds_t masterIdx = nfds;
        fds[nfds++] = {port_.master(),
                       static_cast<short>((listen ? POLLIN : 0) | (writeBlocked_ ? POLLOUT : 0)),
                       0};
        nfds_t stdinIdx = 0;
        if (config_.stdinLifeline) {
            stdinIdx = nfds;
            fds[nfds++] = {STDIN_FILENO, POLLIN, 0};
        }
        timespec ts{};
        timespec* timeout = nullptr;
        if (wake >= 0) {
            ts = toTimespec(std::max<std::int64_t>(0, wake - now));
            timeout = &ts;
        }
        const int rc = ppoll(fds, nfds, timeout, &g_waitMask);
        if (rc < 0) {
            continue;  // EINTR: g_stop is looked at first thing
        }
        now = monotonicUs();
        const short mrev = fds[masterIdx].revents;
        if (mrev & POLLOUT) {
            writeBlocked_ = false;
        }
        if (mrev & POLLIN) {
            readHost(now);
        } else if (mrev & (POLLHUP | POLLERR)) {
            // Only when no slave is open at all; don't spin on it.
            masterQuietUntil_ = now + 50'000;
        }
        if (config_.stdinLifeline && fds[stdinIdx].revents != 0) {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                return End::StdinClosed;
            }
        }
    }
}

void SimLoop::readHost(std::int64_t& now) {
    std::vector<CommandDecoder::Event> events;
    std::uint8_t buf[4096];
    while (true) {
        const ssize_t n = ::read(port_.master(), buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EIO) {
                masterQuietUntil_ = now + 50'000;
            }
            return;
        }
        now = monotonicUs();
        lastInputUs_ = now;
        decoder_.feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)), now, events);
        handleEvents(events);
    }
}

void SimLoop::handleEvents(std::vector<CommandDecoder::Event>& events) {
    for (auto& ev : events) {
        if (ev.kind == CommandDecoder::Event::Kind::Junk) {
            log_.write(ev.tFirst, ev.tLast, "JUNK", ev.bytes, ev.reason);
            continue;
        }
        ++validFrames_;
        Response resp = logger_.handle(framePayload(ev.bytes));
        const bool silent = faults_.silences(validFrames_);
        log_.write(ev.tFirst, ev.tLast, "HOST", ev.bytes,
                   silent ? resp.request + " silenced" : resp.request);
        if (silent) {
            continue;
        }
        for (auto& item : faults_.shape(std::move(resp.replies))) {
            queue_.push_back({std::move(item), ev.tLast});
        }
    }
    events.clear();
}

std::int64_t SimLoop::pumpOutput() {
    std::int64_t wake = -1;
    while (!queue_.empty() && !hangUpNow_) {
        if (!writeDue(wake)) {
            break;
        }
    }
    return wake;
}

// One step of the head item; false when it has to wait (wake says until when).
bool SimLoop::writeDue(std::int64_t& wake) {
    const std::int64_t now = monotonicUs();
    Pending& head = queue_.front();
    const OutItem& item = head.item;
    if (!started_) {
        const std::int64_t readyAt = std::max(head.queuedAt, prevDone_) + item.delayUs;
        if (now < readyAt) {
            wake = readyAt;
            return false;
        }
        started_ = true;
        paused_ = false;
        splitDone_ = false;
        offset_ = 0;
        tFirst_ = -1;
        lineStart_ = std::max(now, lineFreeAt_);
        lineBytes_ = 0;
    }
    if (paused_) {
        if (now < resumeAt_) {
            wake = resumeAt_;
            return false;
        }
        paused_ = false;
        lineStart_ = now;
        lineBytes_ = 0;
    }
    if (writeBlocked_) {
        return false;
    }
    const std::size_t end = item.splitAt > 0 && !splitDone_ ? item.splitAt : item.bytes.size();
    std::size_t len = end - offset_;
    std::int64_t deadline = now;
    if (!config_.fullSpeed) {
        len = std::min(len, kPacedPiece);
        // Each piece goes out when a real line would have finished sending it.
        deadline =
            lineStart_ + static_cast<std::int64_t>(lineBytes_ + len) * 10'000'000 / config_.baud;
        if (now < deadline) {
            wake = deadline;
            return false;
        }
    }
    const ssize_t n = ::write(port_.master(), item.bytes.data() + offset_, len);
    const std::int64_t t = monotonicUs();
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) {
            writeBlocked_ = errno == EAGAIN;
            return false;
        }
        log_.write(t, t, "SIM", item.bytes, item.note + " write failed");
        queue_.pop_front();
        started_ = false;
        return true;
    }
    if (tFirst_ < 0) {
        tFirst_ = t;
    }
    offset_ += static_cast<std::size_t>(n);
    lineBytes_ += static_cast<std::size_t>(n);
    lineFreeAt_ = config_.fullSpeed ? t
                                    : lineStart_ + static_cast<std::int64_t>(lineBytes_) *
                                                       10'000'000 / config_.baud;
    if (offset_ == end && end < item.bytes.size()) {
        splitDone_ = true;
        paused_ = true;
        resumeAt_ = t + item.splitPauseUs;
        return true;
    }
    if (offset_ < item.bytes.size()) {
        return true;
    }
    log_.write(tFirst_, t, "SIM", item.bytes, item.note);
    prevDone_ = t;
    hangUpNow_ = item.hangUpAfter;
    started_ = false;
    queue_.pop_front();
    return true;
}

void SimLoop::hangUp() {
    // Give the program the chance to read the block first: a hang-up throws
    // away whatever it has not read yet. Written bytes reach the slave's
    // queue a little later, so an empty queue only counts once it stays empty.
    const std::int64_t start = monotonicUs();
    std::int64_t emptySince = start;
    for (std::int64_t now = start; now - start < kDrainLimitUs && !g_stop; now = monotonicUs()) {
        if (port_.unreadByHost() > 0) {
            emptySince = now;
        } else if (now - emptySince >= kDrainQuietUs) {
            break;
        }
        const timespec ts = toTimespec(2'000);
        nanosleep(&ts, nullptr);
    }
    port_.close();
    queue_.clear();
}

}  // namespace trelvik::sim
