#include "platform/tcomm.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "platform/posix/chunk_rule.h"
#include "platform/posix/port_claim.h"

namespace platform {

namespace {

constexpr const char* kEventError = "Unable to create event";
constexpr const char* kReadThreadError = "Unable to create read thread";
constexpr const char* kWriteThreadError = "Unable to create write thread";

constexpr short kBroken = POLLERR | POLLHUP | POLLNVAL;

// How long ppoll may sleep before `deadline`; null for no limit.
const timespec* Until(ChunkClock::time_point deadline, timespec& out) {
    const auto left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - ChunkClock::now());
    const long long ns = left.count() > 0 ? left.count() : 0;
    out.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    out.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return &out;
}

}  // namespace

struct TComm::Impl {
    Impl(TComm* owner, IUiDispatcher& ui) : owner(owner), ui(ui) {}

    void Reader(uint64_t session);
    void Writer();
    void PostChunk(uint64_t session, std::vector<uint8_t> chunk);
    void Deliver(uint64_t session, const std::vector<uint8_t>& chunk);
    bool WriteBlock(const uint8_t* data, size_t size);
    void Release();

    TComm* const owner;
    IUiDispatcher& ui;
    // Posted chunks hold it weakly; once the component is gone they are dropped unrun.
    // Both ends of it live on the UI thread.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);
    // Each opening is a session of its own; a chunk is delivered only in the session that
    // read it, so nothing read before a close reaches the handler after it.
    std::atomic<uint64_t> session{0};

    std::mutex lifecycle;  // serialises StartComm/StopComm
    std::atomic<bool> open{false};
    ClaimedPort port;
    int stopFd = -1;
    std::thread reader;
    std::thread writer;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::vector<uint8_t>> queue;
    bool writing = false;    // the writer is inside a block
    bool accepting = false;  // false while closed, and once writing has failed
    bool stopping = false;
};

TComm::TComm(IUiDispatcher& ui) : impl_(std::make_unique<Impl>(this, ui)) {}

TComm::~TComm() {
    StopComm();
}

bool TComm::IsOpen() const {
    return impl_->open.load();
}

void TComm::StartComm() {
    Impl& d = *impl_;
    std::lock_guard lifecycle(d.lifecycle);
    if (d.open) {
        return;
    }

    d.port = ClaimPort(DevicePathForPort(CommName));
    auto fail = [&d](const char* text) {
        d.Release();
        throw ECommsError(text);
    };
    d.stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.stopFd < 0) {
        fail(kEventError);
    }
    {
        std::lock_guard lock(d.queueMutex);
        d.queue.clear();
        d.writing = false;
        d.stopping = false;
        d.accepting = true;
    }
    const uint64_t session = ++d.session;
    try {
        d.reader = std::thread(&Impl::Reader, &d, session);
    } catch (const std::system_error&) {
        fail(kReadThreadError);
    }
    try {
        d.writer = std::thread(&Impl::Writer, &d);
    } catch (const std::system_error&) {
        fail(kWriteThreadError);
    }
    d.open = true;
}

void TComm::StopComm() {
    Impl& d = *impl_;
    std::lock_guard lifecycle(d.lifecycle);
    if (!d.open) {
        return;
    }
    d.Release();
}

// Stops whatever threads run and gives the device back; safe on a half-done opening.
void TComm::Impl::Release() {
    ++session;  // chunks of the ending session are dropped from here on
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
        accepting = false;
    }
    queueChanged.notify_all();
    if (stopFd >= 0) {
        const uint64_t one = 1;
        (void)!::write(stopFd, &one, sizeof one);
    }
    // Receiving stops first, then sending.
    if (reader.joinable()) {
        reader.join();
    }
    if (writer.joinable()) {
        writer.join();
    }
    ReleasePort(port);
    if (stopFd >= 0) {
        ::close(stopFd);
        stopFd = -1;
    }
    {
        std::lock_guard lock(queueMutex);
        queue.clear();
    }
    open = false;
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t length) {
    Impl& d = *impl_;
    std::unique_lock lock(d.queueMutex);
    if (!d.open) {
        return false;
    }
    // After a failed write the port still counts as open, but nothing more goes out.
    if (!d.accepting || length == 0 || buffer == nullptr) {
        return true;
    }
    // Nothing ahead of this block: the caller writes it itself and saves the wake-up of the
    // writer. The descriptor does not block, and the lock keeps the writer from starting a
    // block meanwhile. What the driver does not take at once goes to the writer.
    size_t done = 0;
    if (d.queue.empty() && !d.writing) {
        const ssize_t n = ::write(d.port.fd, buffer, length);
        if (n == length) {
            return true;
        }
        done = n > 0 ? static_cast<size_t>(n) : 0;  // the writer meets any error itself
    }
    d.queue.emplace_back(buffer + done, buffer + length);
    lock.unlock();
    d.queueChanged.notify_one();
    return true;
}

void TComm::Impl::Reader(uint64_t session) {
    // The gap is timed to the microsecond; the default slack of 50 us would end chunks late.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    std::vector<uint8_t> chunk(ReadBufferSize);
    size_t have = 0;
    ChunkClock::time_point lastByte{};

    for (;;) {
        timespec timeout{};
        // The first byte is awaited without limit.
        const timespec* wait = have > 0 ? Until(GapEnds(lastByte), timeout) : nullptr;
        pollfd fds[2] = {{port.fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, wait, nullptr);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if (ready > 0 && fds[1].revents != 0) {
            return;  // a chunk still being gathered belongs to the input we discard
        }
        // Asked after every wake-up, data or not: a byte that comes after a longer gap than
        // allowed starts the next chunk, however late ppoll woke.
        if (NextChunkStep(have, lastByte, ChunkClock::now()) == ChunkStep::End) {
            chunk.resize(have);
            PostChunk(session, std::move(chunk));
            chunk.assign(ReadBufferSize, 0);
            have = 0;
        }
        if (ready <= 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) == 0 && (fds[0].revents & kBroken) != 0) {
            break;  // the device is gone (adapter pulled, far side of a pty closed)
        }
        const ssize_t n = ::read(port.fd, chunk.data() + have, ReadBufferSize - have);
        if (n > 0) {
            have += static_cast<size_t>(n);
            lastByte = ChunkClock::now();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
        // A full chunk goes at once, without waiting for a gap.
        if (NextChunkStep(have, lastByte, lastByte) == ChunkStep::End) {
            PostChunk(session, std::move(chunk));
            chunk.assign(ReadBufferSize, 0);
            have = 0;
        }
    }
    // What was read before the line failed still goes out.
    if (have > 0) {
        chunk.resize(have);
        PostChunk(session, std::move(chunk));
    }
}

void TComm::Impl::PostChunk(uint64_t session, std::vector<uint8_t> chunk) {
    // Queued: the reader goes straight back to the line without waiting for the handler.
    ui.Post([alive = std::weak_ptr<Impl*>(alive), session, chunk = std::move(chunk)] {
        if (const auto impl = alive.lock()) {
            (*impl)->Deliver(session, chunk);
        }
    });
}

void TComm::Impl::Deliver(uint64_t readIn, const std::vector<uint8_t>& chunk) {
    if (readIn != session) {
        return;  // read before a close: that input is discarded
    }
    // A copy: the handler may replace OnReceiveData while it runs.
    const TReceiveDataEvent handler = owner->OnReceiveData;
    if (handler) {
        handler(owner, chunk.data(), static_cast<uint16_t>(chunk.size()));
    }
}

void TComm::Impl::Writer() {
    for (;;) {
        std::vector<uint8_t> block;
        {
            std::unique_lock lock(queueMutex);
            writing = false;
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) {
                return;
            }
            block = std::move(queue.front());
            queue.pop_front();
            writing = true;
        }
        if (!WriteBlock(block.data(), block.size())) {
            std::lock_guard lock(queueMutex);
            accepting = false;
            queue.clear();
            return;
        }
    }
}

// Writes one block whole; false when the device fails or a stop comes first.
bool TComm::Impl::WriteBlock(const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(port.fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
        pollfd fds[2] = {{port.fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents != 0) {
            return false;
        }
        if ((fds[0].revents & POLLOUT) == 0 && (fds[0].revents & kBroken) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
