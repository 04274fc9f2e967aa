#include "platform/tcomm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/exceptions.h"

namespace platform {

namespace {

constexpr const char* kOpenError = "Error opening serial port";
constexpr const char* kNotCommHandle = "File handle is not a comm handle ";
constexpr const char* kEventError = "Unable to create event";
constexpr const char* kReadThreadError = "Unable to create read thread";
constexpr const char* kWriteThreadError = "Unable to create write thread";

constexpr short kBroken = POLLERR | POLLHUP | POLLNVAL;

// The line as the logger expects it; every byte passes unchanged both ways.
void ApplyLineSettings(int fd, termios t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL |
                   IUCLC | IXON | IXANY | IXOFF | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | IEXTEN |
                   NOFLSH | TOSTOP);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // The reader works on a non-blocking fd and times the gaps itself.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B38400);
    ::cfsetospeed(&t, B38400);
    // A driver may take only part of this (a pty has no baud rate or modem lines); the
    // port is usable all the same.
    (void)::tcsetattr(fd, TCSANOW, &t);

    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &lines);
}

}  // namespace

struct TComm::Impl {
    Impl(TComm* owner, IUiDispatcher& ui) : owner(owner), ui(ui) {}

    void Reader();
    void Writer();
    void PostChunk(std::vector<uint8_t> chunk);
    void Deliver(const std::vector<uint8_t>& chunk);
    bool WriteBlock(const std::vector<uint8_t>& block);
    void Release();

    TComm* const owner;
    IUiDispatcher& ui;
    // Posted chunks hold it weakly; once the component is gone they are dropped unrun.
    // Both ends of it live on the UI thread.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);

    std::mutex lifecycle;  // serialises StartComm/StopComm
    std::atomic<bool> open{false};
    int fd = -1;
    int stopFd = -1;
    bool exclusive = false;
    std::thread reader;
    std::thread writer;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::vector<uint8_t>> queue;
    bool accepting = false;  // false while closed, and once the writer has given up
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

    auto fail = [&d](const char* text) {
        d.Release();
        throw ECommsError(text);
    };

    const std::string path = DevicePathForPort(CommName);
    if (path.empty()) {
        fail(kOpenError);
    }
    d.fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d.fd < 0) {
        fail(errno == EISDIR ? kNotCommHandle : kOpenError);
    }
    // flock keeps out every other program that asks for the port the same way, root
    // included; TIOCEXCL below covers those that do not ask.
    if (::flock(d.fd, LOCK_EX | LOCK_NB) != 0) {
        fail(kOpenError);
    }
    termios settings{};
    if (!::isatty(d.fd) || ::tcgetattr(d.fd, &settings) != 0) {
        fail(kNotCommHandle);
    }
    d.exclusive = ::ioctl(d.fd, TIOCEXCL) == 0;
    ::tcflush(d.fd, TCIOFLUSH);
    ApplyLineSettings(d.fd, settings);

    d.stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.stopFd < 0) {
        fail(kEventError);
    }
    {
        std::lock_guard lock(d.queueMutex);
        d.queue.clear();
        d.stopping = false;
        d.accepting = true;
    }
    try {
        d.reader = std::thread(&Impl::Reader, &d);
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
    if (fd >= 0) {
        ::tcflush(fd, TCIOFLUSH);
        // The exclusive flag stays on a pty while its master lives; clear it so the
        // next opening is not refused.
        if (exclusive) {
            ::ioctl(fd, TIOCNXCL);
        }
        ::close(fd);  // drops the flock as well
        fd = -1;
    }
    exclusive = false;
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
    if (d.accepting && length > 0 && buffer != nullptr) {
        d.queue.emplace_back(buffer, buffer + length);
        lock.unlock();
        d.queueChanged.notify_one();
    }
    return true;
}

void TComm::Impl::Reader() {
    using Clock = std::chrono::steady_clock;
    const auto gap = std::chrono::milliseconds(ReadIntervalTimeout);
    std::vector<uint8_t> chunk;

    for (;;) {
        chunk.resize(ReadBufferSize);
        size_t have = 0;
        Clock::time_point lastByte{};
        for (;;) {
            timespec timeout{};
            const timespec* wait = nullptr;  // the first byte is awaited without limit
            if (have > 0) {
                const auto left = lastByte + gap - Clock::now();
                if (left <= Clock::duration::zero()) {
                    break;
                }
                // To the nanosecond: a whole-millisecond timeout would end chunks late.
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
                timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
                wait = &timeout;
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            const int ready = ::ppoll(fds, 2, wait, nullptr);
            if (ready < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return;  // a chunk still being gathered belongs to the input we discard
            }
            if (ready == 0) {
                continue;  // the deadline is checked above
            }
            if ((fds[0].revents & POLLIN) == 0 && (fds[0].revents & kBroken) != 0) {
                // The device is gone (adapter pulled, far side of a pty closed).
                if (have > 0) {
                    chunk.resize(have);
                    PostChunk(std::move(chunk));
                }
                return;
            }
            const ssize_t n = ::read(fd, chunk.data() + have, ReadBufferSize - have);
            if (n > 0) {
                have += static_cast<size_t>(n);
                lastByte = Clock::now();
                if (have == ReadBufferSize) {
                    break;
                }
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            } else {
                if (have > 0) {
                    chunk.resize(have);
                    PostChunk(std::move(chunk));
                }
                return;
            }
        }
        chunk.resize(have);
        PostChunk(std::move(chunk));
        chunk = {};
    }
}

void TComm::Impl::PostChunk(std::vector<uint8_t> chunk) {
    // Queued: the reader goes straight back to the line without waiting for the handler.
    ui.Post([alive = std::weak_ptr<Impl*>(alive), chunk = std::move(chunk)] {
        if (const auto impl = alive.lock()) {
            (*impl)->Deliver(chunk);
        }
    });
}

void TComm::Impl::Deliver(const std::vector<uint8_t>& chunk) {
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
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) {
                return;
            }
            block = std::move(queue.front());
            queue.pop_front();
        }
        if (!WriteBlock(block)) {
            std::lock_guard lock(queueMutex);
            accepting = false;
            queue.clear();
            return;
        }
    }
}

// Writes one block whole; false when the device fails or a stop comes first.
bool TComm::Impl::WriteBlock(const std::vector<uint8_t>& block) {
    size_t done = 0;
    while (done < block.size()) {
        const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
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
        pollfd fds[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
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
