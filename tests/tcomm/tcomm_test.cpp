// TComm on pseudo-terminals: the test holds the master as the logger's end of the line and
// links the slave as a port name through a temporary XDG_CONFIG_HOME.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/tcomm.h"
#include "support/queue_dispatcher.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::TComm;
using Bytes = std::vector<uint8_t>;

// Well clear of the 50 ms that ends a chunk, in both directions.
constexpr auto kPause = 200ms;
constexpr auto kSmallGap = 4ms;
constexpr auto kSettle = 250ms;  // long enough for any chunk still due to arrive
constexpr auto kWait = 5s;       // upper bound for things that should happen soon

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    }
    return b;
}

Bytes AllByteValues() {
    Bytes b(256);
    for (int i = 0; i < 256; ++i) {
        b[i] = static_cast<uint8_t>(i);
    }
    return b;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

class TempDir {
public:
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "tcomm-test-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = templ;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Restores one environment variable when it goes out of scope.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) {
            old_ = v;
        }
    }
    ~EnvGuard() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The master side of a pty pair: the far end of the line.
class FarEnd {
public:
    FarEnd() {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
            throw std::runtime_error("cannot create a pseudo-terminal");
        }
        char name[128];
        if (::ptsname_r(fd_, name, sizeof name) != 0) {
            throw std::runtime_error("ptsname_r failed");
        }
        slave_ = name;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~FarEnd() { Close(); }
    FarEnd(const FarEnd&) = delete;
    FarEnd& operator=(const FarEnd&) = delete;

    int Fd() const { return fd_; }
    const std::string& SlavePath() const { return slave_; }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    void Send(const Bytes& data) {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else {
                ADD_FAILURE() << "write to the far end failed: " << std::strerror(errno);
                return;
            }
        }
    }

    // Reads until `count` bytes have come or `limit` has passed.
    Bytes Receive(size_t count, std::chrono::milliseconds limit = kWait) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        uint8_t buf[4096];
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                got.insert(got.end(), buf, buf + n);
            } else if (n < 0 && errno == EAGAIN) {
                continue;
            } else {
                break;  // EIO: nobody holds the slave
            }
        }
        return got;
    }

private:
    int fd_ = -1;
    std::string slave_;
};

// Stands in for the UI thread's event loop; the test thread runs what the component posts.
QueueDispatcher& Ui() {
    static QueueDispatcher ui;
    return ui;
}

// Runs posted work until `done` holds or `limit` passes; true when it held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWait) {
    return Ui().RunUntil(done, limit);
}

void PumpFor(std::chrono::milliseconds span) {
    Ui().RunFor(span);
}

size_t OpenFdCount() {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

double ProcessCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A config home with a ports folder; COM3 leads to a fresh pty.
class TCommTest : public ::testing::Test {
protected:
    TCommTest() {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        fs::create_directories(PortsDir());
        LinkPort("COM3", far_->SlavePath());
        comm_.CommName = "COM3";
        comm_.OnReceiveData = [this](TComm* sender, const uint8_t* buffer, uint16_t length) {
            EXPECT_EQ(sender, &comm_);
            EXPECT_GE(length, 1);
            EXPECT_LE(length, TComm::ReadBufferSize);
            chunks_.emplace_back(buffer, buffer + length);
        };
    }

    fs::path PortsDir() const { return config_.Path() / "trelvik" / "ports"; }

    void LinkPort(const std::string& name, const fs::path& target) {
        std::error_code ec;
        fs::remove(PortsDir() / name, ec);
        fs::create_symlink(target, PortsDir() / name);
    }

    void ReplaceFarEnd() {
        far_ = std::make_unique<FarEnd>();
        LinkPort("COM3", far_->SlavePath());
    }

    size_t ReceivedCount() const { return Concat(chunks_).size(); }

    // Both directions carry a few bytes.
    void ExpectDataFlows() {
        const Bytes out = Text("ping\r\n");
        ASSERT_TRUE(comm_.WriteCommData(out.data(), static_cast<uint16_t>(out.size())));
        EXPECT_EQ(far_->Receive(out.size()), out);
        chunks_.clear();
        const Bytes in = Text("pong\r\n");
        far_->Send(in);
        EXPECT_TRUE(PumpUntil([&] { return ReceivedCount() >= in.size(); }));
        EXPECT_EQ(Concat(chunks_), in);
    }

    EnvGuard xdgGuard_{"XDG_CONFIG_HOME"};
    TempDir config_;
    std::unique_ptr<FarEnd> far_ = std::make_unique<FarEnd>();
    TComm comm_{Ui()};
    std::vector<Bytes> chunks_;
};

// --- Port names ---------------------------------------------------------------------------

TEST(DevicePathForPort, FollowsLinksAndFallsBackToOnBoardPorts) {
    EnvGuard xdgGuard("XDG_CONFIG_HOME");
    TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const fs::path ports = config.Path() / "trelvik" / "ports";
    fs::create_directories(ports);
    fs::create_symlink("/dev/null", ports / "COM3");
    fs::create_symlink(config.Path() / "missing", ports / "COM4");  // dangling
    fs::create_symlink("/dev/null", ports / "COM12");
    fs::create_symlink("/dev/null", ports / "COM1");

    struct Case {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"COM3", (ports / "COM3").string()},
        {"COM4", (ports / "COM4").string()},
        {"COM12", (ports / "COM12").string()},
        {"COM1", (ports / "COM1").string()},
        {"COM2", "/dev/ttyS1"},
        {"COM10", "/dev/ttyS9"},
        {"COM32", "/dev/ttyS31"},
        {"COM100", "/dev/ttyS99"},
        {"", ""},
        {"COM", ""},
        {"COM0", ""},
        {"COM-1", ""},
        {"COM+1", ""},
        {"COM3a", ""},
        {" COM3", ""},
        {"com3", ""},
        {"LPT1", ""},
        {"COM99999999999999999999999", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DevicePathForPort(c.name), c.expected) << "name \"" << c.name << '"';
    }
}

TEST(DevicePathForPort, DefaultsToDotConfigInHome) {
    EnvGuard xdgGuard("XDG_CONFIG_HOME");
    EnvGuard homeGuard("HOME");
    TempDir home;
    ::setenv("HOME", home.Path().c_str(), 1);
    const fs::path ports = home.Path() / ".config" / "trelvik" / "ports";
    fs::create_directories(ports);
    fs::create_symlink("/dev/null", ports / "COM5");

    for (const char* xdg : {static_cast<const char*>(nullptr), ""}) {
        if (xdg == nullptr) {
            ::unsetenv("XDG_CONFIG_HOME");
        } else {
            ::setenv("XDG_CONFIG_HOME", xdg, 1);
        }
        SCOPED_TRACE(xdg == nullptr ? "XDG_CONFIG_HOME unset" : "XDG_CONFIG_HOME empty");
        EXPECT_EQ(platform::DevicePathForPort("COM5"), (ports / "COM5").string());
        EXPECT_EQ(platform::DevicePathForPort("COM6"), "/dev/ttyS5");
    }
}

// --- Data ---------------------------------------------------------------------------------

TEST_F(TCommTest, EveryByteValuePassesUnchangedBothWays) {
    comm_.StartComm();
    ASSERT_TRUE(comm_.IsOpen());

    // Several blocks, the big ones more than the pty takes at once: whole and in call order.
    const std::vector<Bytes> blocks = {AllByteValues(),   Pattern(1, 3),     Pattern(700, 5),
                                       Pattern(65535, 9), Pattern(65535, 2), Pattern(65535, 4),
                                       AllByteValues()};
    for (const Bytes& b : blocks) {
        EXPECT_TRUE(comm_.WriteCommData(b.data(), static_cast<uint16_t>(b.size())));
    }
    const Bytes sent = Concat(blocks);
    EXPECT_EQ(far_->Receive(sent.size()), sent);

    // Far to near: the line controls, CR, LF, XON/XOFF, DEL and 0xFF among them.
    const Bytes incoming = AllByteValues();
    far_->Send(incoming);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedCount() >= incoming.size(); }));
    PumpFor(kSettle);
    EXPECT_EQ(Concat(chunks_), incoming);
}

TEST_F(TCommTest, InputWaitingBeforeOpeningIsDiscarded) {
    far_->Send(Text("stale"));
    comm_.StartComm();
    far_->Send(Text("fresh"));
    ASSERT_TRUE(PumpUntil([&] { return ReceivedCount() >= 5; }));
    PumpFor(kSettle);
    EXPECT_EQ(Concat(chunks_), Text("fresh"));
}

// --- Chunks -------------------------------------------------------------------------------

struct ChunkCase {
    const char* name;
    std::vector<std::pair<size_t, std::chrono::milliseconds>> sends;  // bytes, pause after
    std::vector<size_t> chunkSizes;
};

void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class TCommChunks : public TCommTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(TCommChunks, GapsAndSizeCutTheChunks) {
    comm_.StartComm();
    std::vector<Bytes> sent;
    for (const auto& [size, pause] : GetParam().sends) {
        sent.push_back(Pattern(size, static_cast<uint8_t>(sent.size())));
        far_->Send(sent.back());
        std::this_thread::sleep_for(pause);
    }
    const Bytes all = Concat(sent);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedCount() >= all.size(); }));
    PumpFor(kSettle);

    std::vector<size_t> sizes;
    for (const Bytes& c : chunks_) {
        sizes.push_back(c.size());
    }
    EXPECT_EQ(sizes, GetParam().chunkSizes);
    EXPECT_EQ(Concat(chunks_), all);
}

std::vector<ChunkCase> ChunkCases() {
    std::vector<ChunkCase> cases = {
        {"PauseSplits", {{100, kPause}, {100, 0ms}}, {100, 100}},
        {"SmallGapsJoin", {}, {24}},
        {"LongBurstSplitsAtBufferSize", {{5000, 0ms}}, {2048, 2048, 904}},
        {"FullBufferThenPause", {{2048, kPause}, {10, 0ms}}, {2048, 10}},
    };
    cases[1].sends.assign(24, {1, kSmallGap});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reader, TCommChunks, ::testing::ValuesIn(ChunkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TCommTest, ChunkReadBeforeClosingIsDeliveredAfterIt) {
    comm_.StartComm();
    far_->Send(Text("late reply"));
    // No events pumped: the reader has posted the chunk, the UI thread has not seen it.
    std::this_thread::sleep_for(kPause + kPause);
    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());
    EXPECT_TRUE(chunks_.empty());
    ASSERT_TRUE(PumpUntil([&] { return !chunks_.empty(); }));
    EXPECT_EQ(Concat(chunks_), Text("late reply"));
}

// --- Opening ------------------------------------------------------------------------------

struct OpenFailure {
    const char* name;
    std::string commName;
    // What COM3 leads to; may also hold the slave the way another program would.
    std::function<fs::path(const fs::path& scratch, const std::string& slave, int& holder)> target;
    std::string text;
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

class TCommOpenFailure : public TCommTest, public ::testing::WithParamInterface<OpenFailure> {
protected:
    ~TCommOpenFailure() override { ReleaseHolder(); }
    void ReleaseHolder() {
        if (holder_ >= 0) {
            ::close(holder_);
            holder_ = -1;
        }
    }
    int holder_ = -1;
};

TEST_P(TCommOpenFailure, ReportsWhyAndLeavesThePortReusable) {
    TempDir scratch;
    LinkPort("COM3", GetParam().target(scratch.Path(), far_->SlavePath(), holder_));
    comm_.CommName = GetParam().commName;
    const size_t fdsBefore = OpenFdCount();
    try {
        comm_.StartComm();
        ADD_FAILURE() << "opening succeeded";
    } catch (const platform::ECommsError& e) {
        EXPECT_STREQ(e.what(), GetParam().text.c_str());
    }
    EXPECT_FALSE(comm_.IsOpen());
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    const uint8_t byte = 0x55;
    EXPECT_FALSE(comm_.WriteCommData(&byte, 1));

    // Whatever stood in the way is gone: the same component opens a good port.
    ReleaseHolder();
    LinkPort("COM3", far_->SlavePath());
    comm_.CommName = "COM3";
    ASSERT_NO_THROW(comm_.StartComm());
    EXPECT_TRUE(comm_.IsOpen());
    ExpectDataFlows();
}

std::vector<OpenFailure> OpenFailures() {
    const std::string openError = "Error opening serial port";
    const std::string notComm = "File handle is not a comm handle ";
    return {
        {"NoDevice", "COM3", [](const fs::path& s, const std::string&, int&) { return s / "gone"; },
         openError},
        {"NotAPortName", "LPT1",
         [](const fs::path&, const std::string& slave, int&) { return fs::path(slave); },
         openError},
        {"RegularFile", "COM3",
         [](const fs::path& s, const std::string&, int&) {
             std::FILE* f = std::fopen((s / "file").c_str(), "w");
             EXPECT_NE(f, nullptr);
             if (f != nullptr) {
                 std::fputs("not a tty", f);
                 std::fclose(f);
             }
             return s / "file";
         },
         notComm},
        {"DevNull", "COM3",
         [](const fs::path&, const std::string&, int&) { return fs::path("/dev/null"); }, notComm},
        {"Directory", "COM3", [](const fs::path& s, const std::string&, int&) { return s; },
         notComm},
        {"HeldByAnotherProgram", "COM3",
         [](const fs::path&, const std::string& slave, int& holder) {
             holder = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
             EXPECT_GE(holder, 0);
             EXPECT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
             return fs::path(slave);
         },
         openError},
    };
}

INSTANTIATE_TEST_SUITE_P(Errors, TCommOpenFailure, ::testing::ValuesIn(OpenFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TCommTest, OnlyOneComponentHoldsAPort) {
    comm_.StartComm();
    comm_.StartComm();  // already open: nothing happens, in particular no second opening
    EXPECT_TRUE(comm_.IsOpen());

    TComm other{Ui()};
    other.CommName = "COM3";
    EXPECT_THROW(other.StartComm(), platform::ECommsError);
    EXPECT_FALSE(other.IsOpen());

    comm_.StopComm();
    EXPECT_NO_THROW(other.StartComm());
    EXPECT_TRUE(other.IsOpen());
    other.StopComm();

    comm_.StartComm();
    ExpectDataFlows();
}

TEST_F(TCommTest, AppliesTheLineSettings) {
    // Start from a line set up the opposite way, so that every check below has to be earned.
    termios before{};
    ASSERT_EQ(::tcgetattr(far_->Fd(), &before), 0);
    before.c_iflag |= ICRNL | IXON | IXOFF | IXANY | BRKINT | INLCR;
    before.c_oflag |= OPOST | ONLCR;
    before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    before.c_cflag |= CSTOPB | CRTSCTS;
    before.c_cflag &= ~(CLOCAL | CREAD);
    ::cfsetispeed(&before, B9600);
    ::cfsetospeed(&before, B9600);
    ASSERT_EQ(::tcsetattr(far_->Fd(), TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(far_->Fd(), &before), 0);
    ASSERT_EQ(::cfgetospeed(&before), static_cast<speed_t>(B9600));
    ASSERT_TRUE(before.c_cflag & CRTSCTS);
    ASSERT_TRUE(before.c_lflag & ICANON);

    comm_.StartComm();
    // On Linux the master's termios calls reach the slave's settings.
    termios t{};
    ASSERT_EQ(::tcgetattr(far_->Fd(), &t), 0);
    EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B38400));
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B38400));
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
    ExpectDataFlows();
}

// --- Lost line and closing ----------------------------------------------------------------

TEST_F(TCommTest, UnpluggedLineEndsQuietlyAndThePortCanBeReopened) {
    comm_.StartComm();
    ExpectDataFlows();
    chunks_.clear();

    far_->Close();
    const uint8_t byte = 0x42;
    EXPECT_TRUE(comm_.WriteCommData(&byte, 1));  // fails on the line, not here
    std::this_thread::sleep_for(100ms);

    // Neither thread may spin on the dead line.
    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.3);
    EXPECT_TRUE(comm_.IsOpen());
    EXPECT_TRUE(comm_.WriteCommData(&byte, 1));
    PumpFor(kSettle);
    EXPECT_TRUE(chunks_.empty());

    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());

    ReplaceFarEnd();
    ASSERT_NO_THROW(comm_.StartComm());
    ExpectDataFlows();
}

TEST_F(TCommTest, ClosingIsHarmlessWhenClosedAndWhenRepeated) {
    const size_t fdsBefore = OpenFdCount();
    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());
    const Bytes data = Text("never sent");
    EXPECT_FALSE(comm_.WriteCommData(data.data(), static_cast<uint16_t>(data.size())));

    comm_.StartComm();
    comm_.StopComm();
    comm_.StopComm();
    EXPECT_FALSE(comm_.IsOpen());
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    EXPECT_FALSE(comm_.WriteCommData(data.data(), static_cast<uint16_t>(data.size())));
    EXPECT_TRUE(far_->Receive(1, kSettle).empty());

    comm_.StartComm();
    ExpectDataFlows();
}

TEST_F(TCommTest, DestroyingWhileBusyDropsPendingChunks) {
    int delivered = 0;
    auto comm = std::make_unique<TComm>(Ui());
    comm->CommName = "COM3";
    comm->OnReceiveData = [&delivered](TComm*, const uint8_t*, uint16_t) { ++delivered; };
    comm->StartComm();

    // Far more than the pty buffers hold, so the writer is stuck mid-block.
    const Bytes block = Pattern(60000, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(comm->WriteCommData(block.data(), static_cast<uint16_t>(block.size())));
    }
    far_->Send(Text("posted but never handled"));
    std::this_thread::sleep_for(kPause);
    far_->Send(Text("still being read"));  // the reader is inside a chunk now
    comm.reset();

    PumpFor(kSettle);
    EXPECT_EQ(delivered, 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
