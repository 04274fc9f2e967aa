// The driver calls of an opening, as the tty sees them: DTR and RTS drop before any other
// setting, a port held by another program is only closed again, and a step that the driver
// refuses fails the opening.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "line_calls.h"
#include "platform/exceptions.h"
#include "platform/tcomm.h"
#include "support/private_ports_environment.h"
#include "support/pty_peer.h"
#include "support/queue_dispatcher.h"

namespace {

using line_calls::Call;
using platform::TComm;

size_t OpenFdCount() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

std::vector<std::string> Names(const std::vector<Call>& calls) {
    std::vector<std::string> names;
    for (const Call& c : calls) {
        names.push_back(c.name);
    }
    return names;
}

bool IsClearingBothLines(const Call& c) {
    return c.name == "TIOCMBIC" && (c.arg & TIOCM_DTR) != 0 && (c.arg & TIOCM_RTS) != 0;
}

class OpenSteps : public ::testing::Test {
protected:
    OpenSteps() {
        ports_.Link("COM3", peer_.SlavePath());
        comm_.CommName = "COM3";
    }
    ~OpenSteps() override { line_calls::Stop(); }

    // The exclusive flag of the device, as another program sees it.
    int ExclusiveFlag() const {
        const int fd = ::open(peer_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        int flag = -1;
        ::ioctl(fd, TIOCGEXCL, &flag);
        ::close(fd);
        return flag;
    }

    PortsFolder ports_;
    PtyPeer peer_;
    QueueDispatcher ui_;
    TComm comm_{ui_};
};

TEST_F(OpenSteps, EveryOpeningClearsDtrAndRtsOnceOursAndBeforeAnyOtherSetting) {
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        line_calls::Start();
        comm_.StartComm();
        const std::vector<Call> calls = line_calls::Stop();
        ASSERT_TRUE(comm_.IsOpen());

        const auto clear = std::find_if(calls.begin(), calls.end(), IsClearingBothLines);
        ASSERT_NE(clear, calls.end()) << ::testing::PrintToString(Names(calls));
        // After the lock that makes the port ours, before every termios call.
        const auto lock = std::find_if(calls.begin(), calls.end(),
                                       [](const Call& c) { return c.name == "flock"; });
        const auto firstTermios = std::find_if(calls.begin(), calls.end(), [](const Call& c) {
            return c.name == "tcgetattr" || c.name == "tcflush" || c.name == "tcsetattr";
        });
        EXPECT_LT(lock, clear) << ::testing::PrintToString(Names(calls));
        EXPECT_LT(clear, firstTermios) << ::testing::PrintToString(Names(calls));
        for (const Call& c : calls) {
            EXPECT_NE(c.name, "TIOCMBIS") << "raises a modem line";
            EXPECT_NE(c.name, "TIOCMSET") << "sets the modem lines";
        }
        comm_.StopComm();
    }
}

// A port held by another program: we may ask, and may take the lock, but change nothing. A
// lock keeps us from opening it at all; the exclusive flag alone can only be asked once open.
TEST_F(OpenSteps, AFailedOpeningOfAHeldPortOnlyAsks) {
    struct Holder {
        const char* name;
        std::function<void(int fd)> hold;
        std::set<std::string> questions;
    };
    const Holder holders[] = {
        {"flock", [](int fd) { ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0); }, {}},
        {"TIOCEXCL",
         [](int fd) { ASSERT_EQ(::ioctl(fd, TIOCEXCL), 0); },
         {"open", "TIOCGEXCL", "flock"}},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.name);
        const int holder = ::open(peer_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(holder, 0);
        h.hold(holder);
        line_calls::Start();
        EXPECT_THROW(comm_.StartComm(), platform::ECommsError);
        const std::vector<Call> calls = line_calls::Stop();
        EXPECT_FALSE(comm_.IsOpen());
        for (const Call& c : calls) {
            EXPECT_TRUE(h.questions.count(c.name)) << c.name << " on a port that is not ours";
        }
        ::ioctl(holder, TIOCNXCL);
        ::close(holder);
    }
    EXPECT_NO_THROW(comm_.StartComm());
}

// Opening a tty raises its DTR and RTS in the kernel before anything can be asked, so a
// port that another process has locked is not even opened: a logger that resets on DTR
// stays as its holder left it.
TEST_F(OpenSteps, APortThatAnotherProcessLocksIsNeverOpened) {
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(peer_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &locked, 1);
        char done = 0;
        (void)!::read(release[0], &done, 1);  // holds the lock until the test lets go
        ::_exit(0);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');

    line_calls::Start();
    try {
        comm_.StartComm();
        ADD_FAILURE() << "opening succeeded";
    } catch (const platform::ECommsError& e) {
        EXPECT_STREQ(e.what(), "Error opening serial port");
    }
    const std::vector<Call> calls = line_calls::Stop();
    EXPECT_FALSE(comm_.IsOpen());
    // equivalent() declines devices, so the links are followed by hand.
    const auto device = std::filesystem::canonical(peer_.SlavePath());
    for (const Call& c : calls) {
        std::error_code gone;
        EXPECT_FALSE(c.name == "open" && std::filesystem::canonical(c.path, gone) == device)
            << "opened " << c.path;
    }

    (void)!::write(release[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) {
        ::close(fd);
    }
    // Once the holder is gone the port is ours.
    EXPECT_NO_THROW(comm_.StartComm());
}

struct RefusedStep {
    const char* name;
    std::string call;  // fails once with `error`; empty for none
    int error;
    std::function<void(termios&)> readBack;  // what the driver kept of the old settings
    bool opens;
};

void PrintTo(const RefusedStep& c, std::ostream* os) {
    *os << c.name;
}

class OpenStepRefused : public OpenSteps, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(OpenStepRefused, FailsTheOpeningUnlessOnlyAPtyLacksModemLines) {
    const RefusedStep& c = GetParam();
    const size_t fdsBefore = OpenFdCount();
    line_calls::Start();
    if (!c.call.empty()) {
        line_calls::FailNext(c.call, c.error);
    }
    if (c.readBack) {
        line_calls::AlterReadBack(c.readBack);
    }
    if (c.opens) {
        EXPECT_NO_THROW(comm_.StartComm());
        EXPECT_TRUE(comm_.IsOpen());
        line_calls::Stop();
        comm_.StopComm();
    } else {
        try {
            comm_.StartComm();
            ADD_FAILURE() << "opening succeeded";
        } catch (const platform::ECommsError& e) {
            EXPECT_STREQ(e.what(), "Error opening serial port");
        }
        line_calls::Stop();
        EXPECT_FALSE(comm_.IsOpen());
        EXPECT_EQ(OpenFdCount(), fdsBefore);
        EXPECT_EQ(ExclusiveFlag(), 0) << "our exclusive flag outlived the failed opening";
    }
    // Nothing of it lingers: the next opening is a good one.
    EXPECT_NO_THROW(comm_.StartComm());
    EXPECT_TRUE(comm_.IsOpen());
}

std::vector<RefusedStep> RefusedSteps() {
    auto kept = [](std::function<void(termios&)> f) { return RefusedStep{"", "", 0, f, false}; };
    std::vector<RefusedStep> cases = {
        {"ModemLinesUnplugged", "TIOCMBIC", EIO, nullptr, false},
        {"ModemLinesMissingOnPtyENOTTY", "TIOCMBIC", ENOTTY, nullptr, true},
        {"ModemLinesMissingOnPtyEINVAL", "TIOCMBIC", EINVAL, nullptr, true},
        {"ReadingSettingsUnplugged", "tcgetattr", EIO, nullptr, false},
        {"FlushUnplugged", "tcflush", EIO, nullptr, false},
        {"SettingsUnplugged", "tcsetattr", EIO, nullptr, false},
    };
    const std::vector<std::pair<const char*, std::function<void(termios&)>>> readBacks = {
        {"KeptSpeed9600", [](termios& t) { ::cfsetospeed(&t, B9600); }},
        {"KeptInputSpeed9600", [](termios& t) { ::cfsetispeed(&t, B9600); }},
        {"KeptSevenBits", [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7; }},
        {"KeptParity", [](termios& t) { t.c_cflag |= PARENB; }},
        {"KeptTwoStopBits", [](termios& t) { t.c_cflag |= CSTOPB; }},
        {"KeptHardwareFlow", [](termios& t) { t.c_cflag |= CRTSCTS; }},
        {"KeptModemControl", [](termios& t) { t.c_cflag &= ~CLOCAL; }},
        {"KeptReceiverOff", [](termios& t) { t.c_cflag &= ~CREAD; }},
        {"KeptCanonical", [](termios& t) { t.c_lflag |= ICANON; }},
        {"KeptEcho", [](termios& t) { t.c_lflag |= ECHO; }},
        {"KeptSignals", [](termios& t) { t.c_lflag |= ISIG; }},
        {"KeptXonOut", [](termios& t) { t.c_iflag |= IXON; }},
        {"KeptXonIn", [](termios& t) { t.c_iflag |= IXOFF; }},
        {"KeptCrToLf", [](termios& t) { t.c_iflag |= ICRNL; }},
        {"KeptStripBit8", [](termios& t) { t.c_iflag |= ISTRIP; }},
        {"KeptOutputProcessing", [](termios& t) { t.c_oflag |= OPOST; }},
    };
    for (const auto& [name, alter] : readBacks) {
        RefusedStep c = kept(alter);
        c.name = name;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Driver, OpenStepRefused, ::testing::ValuesIn(RefusedSteps()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrivatePortsEnvironment::Register();
    return RUN_ALL_TESTS();
}
