// The serial contract's far end on Linux: a pty whose slave is linked as COM3 or COM4 in the
// private ports folder that PrivatePortsEnvironment set up for the run.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "support/pty_peer.h"
#include "tcomm/far_end.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// n starts at -1, so a failed ioctl gives a count that is below any size and equal to none.
int QueuedForReading(int fd) {
    int n = -1;
    ::ioctl(fd, FIONREAD, &n);
    return n;
}

// Owns one pty at a time behind a fixed port name. Renew replaces the pty, while port_ stays what
// the component was told to open.
class PtyFarEnd : public IFarEnd {
public:
    // Link can ask for the slave's path here because pty_'s default initialiser has already run.
    explicit PtyFarEnd(std::string port) : port_(std::move(port)) { Link(); }
    ~PtyFarEnd() override { CloseObserver(); }

    std::string Port() const override { return port_; }
    void Send(const Bytes& data) override { pty_->Send(data); }
    Bytes Receive(size_t count, std::chrono::milliseconds limit) override {
        return pty_->Receive(count, limit);
    }
    // SIZE_MAX is never reached, so the read goes on for the full 50 ms, even when nothing is
    // waiting.
    void Discard() override { pty_->Receive(SIZE_MAX, 50ms); }

    // A pty moves the bytes in the background: a raw second opening of the slave shows when
    // they wait in its input queue, where the opening must find them. It stays open until the
    // line goes, so that the queue outlives it.
    bool SendWhileClosed(const Bytes& data) override {
        // Closes the descriptor of an earlier call, which may still belong to a line that Renew
        // has replaced.
        CloseObserver();
        observer_ = ::open(pty_->SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (observer_ < 0) {
            return false;
        }
        // Raw mode has to be set before the bytes are sent: in canonical mode the count leaves out
        // an unfinished line, and echo would return bytes to the far end.
        termios raw{};
        ::tcgetattr(observer_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(observer_, TCSANOW, &raw);
        pty_->Send(data);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (QueuedForReading(observer_) < static_cast<int>(data.size()) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        // Asks for the exact count: with 2 bytes left over from before, sending 6 gives 8, which
        // ends the wait but returns false.
        return QueuedForReading(observer_) == static_cast<int>(data.size());
    }

    void SetUpTheOppositeWay() override {
        termios before{};
        ASSERT_EQ(::tcgetattr(pty_->Fd(), &before), 0);
        before.c_iflag |= ICRNL | IXON | IXOFF | IXANY | BRKINT | INLCR;
        before.c_oflag |= OPOST | ONLCR;
        before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        before.c_cflag |= CSTOPB | CRTSCTS;
        before.c_cflag &= ~(CLOCAL | CREAD);
        ::cfsetispeed(&before, B9600);
        ::cfsetospeed(&before, B9600);
        ASSERT_EQ(::tcsetattr(pty_->Fd(), TCSANOW, &before), 0);
        // Reads the settings back because tcsetattr reports success when it could make just some
        // of the changes.
        ASSERT_EQ(::tcgetattr(pty_->Fd(), &before), 0);
        ASSERT_EQ(::cfgetospeed(&before), static_cast<speed_t>(B9600));
        ASSERT_TRUE(before.c_cflag & CRTSCTS);
        ASSERT_TRUE(before.c_lflag & ICANON);
    }

    // On Linux the master's termios calls reach the slave's settings.
    void ExpectTheLoggersLineSettings() override {
        termios t{};
        ASSERT_EQ(::tcgetattr(pty_->Fd(), &t), 0);
        EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B38400));
        EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B38400));
        // CSIZE is a field of several bits, so it is compared as a whole. The masks below are
        // flags, and one set bit is enough to fail a check.
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_FALSE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        EXPECT_TRUE(t.c_cflag & CREAD);
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY));
        EXPECT_FALSE(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | IGNBRK | PARMRK));
        EXPECT_FALSE(t.c_oflag & OPOST);
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    }

    // The link stays and still names the old slave until Renew moves it.
    void Hangup() override { pty_->Close(); }
    void Renew() override {
        // Link must come after this, as it reads the new slave's path. An open observer_ stays on
        // the old slave until the next SendWhileClosed or the destructor.
        pty_ = std::make_unique<PtyLine>();
        Link();
    }

private:
    void Link() {
        // XDG_CONFIG_HOME must be set and the ports folder must exist already; neither is created
        // here.
        const fs::path ports = fs::path(std::getenv("XDG_CONFIG_HOME")) / "trelvik" / "ports";
        std::error_code ec;
        // create_symlink does not replace an existing name but throws, so the old link goes first.
        // A missing link is no error.
        fs::remove(ports / port_, ec);
        fs::create_symlink(pty_->SlavePath(), ports / port_);
    }
    void CloseObserver() {
        if (observer_ >= 0) {
            ::close(observer_);
            observer_ = -1;
        }
    }

    std::string port_;
    std::unique_ptr<PtyLine> pty_ = std::make_unique<PtyLine>();
    int observer_ = -1;
};

}  // namespace

std::unique_ptr<IFarEnd> OpenFarEnd(int line) {
    return std::make_unique<PtyFarEnd>(line == 0 ? "COM3" : "COM4");
}

std::optional<size_t> OpenHandleCount() {
    // The iterator's own descriptor is in the listing too, so each result is one higher; the
    // difference between two counts is not affected.
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

double ProcessCpuSeconds() {
    // Sums the processor time of all threads, not elapsed time: 2 s and 500000000 ns give 2.5.
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
