// TComm on pseudo-terminals: the test holds the master as the logger's end of the line and
// links the slave as a port name through a private XDG_CONFIG_HOME.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
#include "support/private_config_home.h"
#include "support/private_ports_environment.h"
#include "support/pty_peer.h"
#include "support/queue_dispatcher.h"
#include "tcomm/byte_patterns.h"
#include "tcomm/comm_checks.h"
#include "tcomm/far_end.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::TComm;

constexpr auto kSettle = 250ms;  // long enough for any chunk still due to arrive
constexpr auto kWait = 5s;       // upper bound for things that should happen soon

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

// A config home of its own in which COM3 leads to a fresh pty.
class TCommTest : public ::testing::Test {
protected:
    TCommTest() {
        LinkPort("COM3", far_->SlavePath());
        comm_.CommName = "COM3";
        CollectChunks(comm_, chunks_);
    }

    fs::path PortsDir() const { return config_.Ports(); }

    void LinkPort(const std::string& name, const fs::path& target) {
        std::error_code ec;
        fs::remove(PortsDir() / name, ec);
        fs::create_symlink(target, PortsDir() / name);
    }

    size_t ReceivedCount() const { return Concat(chunks_).size(); }

    // Both directions carry a few bytes.
    void ExpectDataFlows() { ExpectDataFlowsBothWays(comm_, chunks_, *far_, Ui()); }

    PrivateConfigHome config_;
    std::unique_ptr<PtyLine> far_ = std::make_unique<PtyLine>();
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

// --- Chunks -------------------------------------------------------------------------------

// The exact rule is tested on a clock of its own (chunk_rule_test.cpp); this is the same rule
// on a real line. What a chunk should hold follows from the silences as measured around the
// far end's writes: under 40 ms they must join, over 60 ms they must split. A silence in
// between (this thread slept too long) leaves the run open, and it is run again.
TEST_F(TCommTest, ChunksEndAtGapsAndAtTheBufferSize) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kJoins = 40ms;
    constexpr auto kSplits = 60ms;
    constexpr int kAttempts = 5;
    struct Write {
        size_t bytes;
        std::chrono::milliseconds pauseAfter;
    };
    std::vector<Write> script(12, {1, 5ms});  // single bytes close together
    script.insert(script.end(), {
                                    {30, 20ms},
                                    {30, 100ms},
                                    {100, 100ms},   // alone between two pauses
                                    {5000, 100ms},  // cut by size twice
                                    {2048, 100ms},  // exactly one full chunk
                                    {2000, 5ms},    // joined, then cut by size
                                    {100, 100ms},
                                    {10, 0ms},
                                });
    comm_.StartComm();

    std::vector<size_t> lastSizes, lastExpected;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        chunks_.clear();
        std::vector<Bytes> runs;  // the bytes of each run of writes that must join
        bool clearCut = true;
        Clock::time_point lastBefore{}, lastAfter{};
        for (size_t i = 0; i < script.size(); ++i) {
            const Bytes data = Pattern(script[i].bytes, static_cast<uint8_t>(i));
            const auto before = Clock::now();
            far_->Send(data);
            const auto after = Clock::now();
            if (i == 0 || before - lastAfter > kSplits) {
                runs.emplace_back();
            } else if (after - lastBefore >= kJoins) {
                clearCut = false;
            }
            runs.back().insert(runs.back().end(), data.begin(), data.end());
            lastBefore = before;
            lastAfter = after;
            std::this_thread::sleep_for(script[i].pauseAfter);
        }
        std::vector<size_t> expected;
        for (const Bytes& run : runs) {
            for (size_t left = run.size(); left > 0; left -= std::min(left, size_t{2048})) {
                expected.push_back(std::min(left, size_t{2048}));
            }
        }
        const Bytes all = Concat(runs);
        ASSERT_TRUE(PumpUntil([&] { return ReceivedCount() >= all.size(); }));
        PumpFor(kSettle);
        if (!clearCut) {
            std::printf("attempt %d: a silence between %lld and %lld ms, run again\n", attempt,
                        static_cast<long long>(kJoins.count()),
                        static_cast<long long>(kSplits.count()));
            continue;
        }
        // Nothing is ever lost or reordered. The cut may still differ where the machine stalled
        // between the far end's write and the reader, unseen here; a wrong rule cuts wrongly in
        // every attempt.
        ASSERT_EQ(Concat(chunks_), all);
        std::vector<size_t> sizes;
        for (const Bytes& c : chunks_) {
            sizes.push_back(c.size());
        }
        if (sizes == expected) {
            return;
        }
        std::printf("attempt %d: chunks cut otherwise, run again\n", attempt);
        lastSizes = sizes;
        lastExpected = expected;
    }
    ASSERT_FALSE(lastExpected.empty())
        << "no attempt in " << kAttempts << " had only clear silences";
    EXPECT_EQ(lastSizes, lastExpected) << "in every attempt with clear silences";
}

// --- Opening ------------------------------------------------------------------------------

// How another program holds the port, if one does.
enum class Hold { Nobody, Flock, ExclusiveFlagAlone };

struct OpenFailure {
    const char* name;
    std::string commName;
    // What COM3 leads to.
    std::function<fs::path(const fs::path& scratch, const std::string& slave)> target;
    Hold hold;
    std::string text;
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

int QueuedForReading(int fd) {
    int n = -1;
    ::ioctl(fd, FIONREAD, &n);
    return n;
}

// A pty moves bytes from one side to the other in the background.
bool WaitForQueued(int fd, int count) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (QueuedForReading(fd) < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return QueuedForReading(fd) == count;
}

class TCommOpenFailure : public TCommTest, public ::testing::WithParamInterface<OpenFailure> {
protected:
    ~TCommOpenFailure() override { ReleaseHolder(); }

    // Holds the slave the way another program would, with data waiting both ways.
    void TakeHolder(Hold hold) {
        holder_ = ::open(far_->SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(holder_, 0);
        if (hold == Hold::Flock) {
            ASSERT_EQ(::flock(holder_, LOCK_EX | LOCK_NB), 0);
        } else {
            ASSERT_EQ(::ioctl(holder_, TIOCEXCL), 0);
        }
        termios raw{};
        ASSERT_EQ(::tcgetattr(holder_, &raw), 0);
        ::cfmakeraw(&raw);
        ASSERT_EQ(::tcsetattr(holder_, TCSANOW, &raw), 0);
        far_->Send(toHolder_);
        ASSERT_EQ(::write(holder_, fromHolder_.data(), fromHolder_.size()),
                  static_cast<ssize_t>(fromHolder_.size()));
        ASSERT_TRUE(WaitForQueued(holder_, static_cast<int>(toHolder_.size())));
        ASSERT_TRUE(WaitForQueued(far_->Fd(), static_cast<int>(fromHolder_.size())));
    }

    // What the holder had is still there: its input, its output, its lock.
    void ExpectHolderUntouched(Hold hold) {
        EXPECT_EQ(QueuedForReading(holder_), static_cast<int>(toHolder_.size()));
        EXPECT_EQ(far_->Receive(fromHolder_.size(), kSettle), fromHolder_);
        int exclusive = -1;
        ASSERT_EQ(::ioctl(holder_, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, hold == Hold::ExclusiveFlagAlone ? 1 : 0);
    }

    void ReleaseHolder() {
        if (holder_ >= 0) {
            ::ioctl(holder_, TIOCNXCL);  // on a pty it would outlive the descriptor
            ::close(holder_);
            holder_ = -1;
        }
    }

    int holder_ = -1;
    const Bytes toHolder_ = Text("0123456789");
    const Bytes fromHolder_ = Text("holder's reply");
};

TEST_P(TCommOpenFailure, ReportsWhyAndLeavesThePortReusable) {
    TempDir scratch;
    LinkPort("COM3", GetParam().target(scratch.Path(), far_->SlavePath()));
    comm_.CommName = GetParam().commName;
    if (GetParam().hold != Hold::Nobody) {
        TakeHolder(GetParam().hold);
    }
    const std::optional<size_t> fdsBefore = OpenHandleCount();
    ExpectOpeningFails(comm_, GetParam().text);
    EXPECT_EQ(OpenHandleCount(), fdsBefore);
    if (GetParam().hold != Hold::Nobody) {
        ExpectHolderUntouched(GetParam().hold);
    }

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
    const auto slave = [](const fs::path&, const std::string& slave) { return fs::path(slave); };
    return {
        {"NoDevice", "COM3", [](const fs::path& s, const std::string&) { return s / "gone"; },
         Hold::Nobody, openError},
        {"NotAPortName", "LPT1", slave, Hold::Nobody, openError},
        {"ForgottenLink", "COM7", slave, Hold::Nobody, openError},
        {"RegularFile", "COM3",
         [](const fs::path& s, const std::string&) {
             std::FILE* f = std::fopen((s / "file").c_str(), "w");
             EXPECT_NE(f, nullptr);
             if (f != nullptr) {
                 std::fputs("not a tty", f);
                 std::fclose(f);
             }
             return s / "file";
         },
         Hold::Nobody, notComm},
        {"DevNull", "COM3",
         [](const fs::path&, const std::string&) { return fs::path("/dev/null"); }, Hold::Nobody,
         notComm},
        {"Directory", "COM3", [](const fs::path& s, const std::string&) { return s; }, Hold::Nobody,
         notComm},
        // The holder's data and lock survive our attempt. As root, open() succeeds despite
        // the exclusive flag, and only our own checks keep us out.
        {"HeldWithFlock", "COM3", slave, Hold::Flock, openError},
        {"HeldWithExclusiveFlagAlone", "COM3", slave, Hold::ExclusiveFlagAlone, openError},
    };
}

INSTANTIATE_TEST_SUITE_P(Errors, TCommOpenFailure, ::testing::ValuesIn(OpenFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TCommTest, OnlyOneComponentHoldsAPort) {
    comm_.StartComm();
    comm_.StartComm();  // already open: nothing happens, in particular no second opening
    EXPECT_TRUE(comm_.IsOpen());
    // More than the pty takes at once: most of it still waits in the holder's queue.
    const Bytes queued = Pattern(60000, 6);
    ASSERT_TRUE(comm_.WriteCommData(queued.data(), static_cast<uint16_t>(queued.size())));

    TComm other{Ui()};
    other.CommName = "COM3";
    EXPECT_THROW(other.StartComm(), platform::ECommsError);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(far_->Receive(queued.size(), kWait), queued);

    comm_.StopComm();
    EXPECT_NO_THROW(other.StartComm());
    EXPECT_TRUE(other.IsOpen());
    other.StopComm();

    comm_.StartComm();
    ExpectDataFlows();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrivatePortsEnvironment::Register();
    return RUN_ALL_TESTS();
}
