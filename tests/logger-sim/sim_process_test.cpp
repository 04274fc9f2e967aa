// The real simulator binary on its pty, driven from the slave side the way
// the program drives its serial port.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host_model.h"

// Declared at global scope because it is the C library's variable; inside the namespace it would
// be a different one. The simulator gets this process's environment through it.
extern char** environ;

namespace trelvik::sim {
namespace {

namespace fs = std::filesystem;
using testing::HostModel;

// Owns one simulator process with the write end of its stdin and the read end of its stdout. The
// tests wait for the READY line first, then talk over the pty, then collect the exit status.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        // Without this the child would hold a write end of its own stdin and would not see end of
        // file when the test closes the lifeline.
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> all{LOGGER_SIM_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of all, so all must be complete before this loop and stay
        // alive until posix_spawn returns. The list has to end with a null pointer.
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, LOGGER_SIM_BINARY, &fa, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            ADD_FAILURE() << "cannot start " << LOGGER_SIM_BINARY;
        }
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        lifeline_ = in[1];
        // The write end is closed in this process, so a read here returns 0 once the simulator has
        // gone, and waitReady can stop early.
        stdout_ = out[0];
    }

    ~SimProcess() {
        ::close(lifeline_);  // the simulator goes away with the test whatever happens
        ::close(stdout_);
        // The simulator has five seconds to leave by itself. After SIGKILL the second waitpid
        // collects it, so that no zombie is left behind.
        if (pid_ > 0 && waitExit(5000) == kStillRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The slave path from the READY line, or "" when none came in time.
    std::string waitReady(int timeoutMs) {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{stdout_, POLLIN, 0};
            // Waits in slices of 100 ms so that the deadline in the loop condition is looked at
            // again even when nothing arrives.
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            char buf[256];
            const ssize_t n = ::read(stdout_, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            text.append(buf, static_cast<std::size_t>(n));
        }
        const std::string prefix = "READY ";
        const auto nl = text.find('\n');
        // READY must be the first thing printed. "READY /dev/pts/3" and a newline give
        // "/dev/pts/3".
        if (nl == std::string::npos || text.compare(0, prefix.size(), prefix) != 0) {
            return "";
        }
        return text.substr(prefix.size(), nl - prefix.size());
    }

    // Lies outside what waitExit can otherwise return: 0 to 255 for an exit and a small negative
    // number for a signal.
    static constexpr int kStillRunning = -1000;

    // Exit status, or kStillRunning.
    int waitExit(int timeoutMs) {
        // After the process has been collected the stored status is returned, so waitExit may be
        // called again. A process that never started reports kStillRunning.
        if (pid_ <= 0) {
            return status_;
        }
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            int st = 0;
            if (waitpid(pid_, &st, WNOHANG) == pid_) {
                // The system may give the number to another process once this one is collected, so
                // it is forgotten here and neither terminate nor the destructor can signal a
                // stranger.
                pid_ = -1;
                // Death by a signal is reported as its negative number, -15 for SIGTERM. A result
                // of 0 from terminate therefore means the simulator caught the signal and exited
                // normally.
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return kStillRunning;
    }

    int terminate() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
        }
        return waitExit(5000);
    }

private:
    pid_t pid_ = -1;
    int status_ = kStillRunning;
    int lifeline_ = -1;
    int stdout_ = -1;
};

// The program's end of the line.
class Port {
public:
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test, and O_NONBLOCK
    // makes a read without data return at once. A failed open leaves -1, which isOpen reports.
    explicit Port(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Port() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool isOpen() const { return fd_ >= 0; }
    bool hungUp() const { return hungUp_; }

    void send(const Bytes& b) {
        // The frame must go out in one write; a short write counts as a failure and is not
        // continued.
        ASSERT_EQ(::write(fd_, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    }

    // One whole reply frame, or nothing within the timeout or after a hang-up.
    std::optional<Bytes> readFrame(int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            // The buffer is looked at before the timeout and the hang-up, so a frame that has
            // already arrived whole is still handed out after the line has dropped.
            if (buf_.size() >= 4) {
                // High byte first, and counted from the first 0x24 to the end of the frame: 01 2C
                // means 300 bytes.
                const std::size_t len = (buf_[2] << 8) | buf_[3];
                if (buf_[0] != 0x24 || buf_[1] != 0x24 || len < 9) {
                    ADD_FAILURE() << "stray bytes on the line";
                    buf_.clear();
                    return std::nullopt;
                }
                if (buf_.size() >= len) {
                    Bytes f(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(len));
                    // Bytes beyond this frame stay in the buffer for the next call.
                    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(len));
                    return f;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (hungUp_ || left.count() <= 0) {
                return std::nullopt;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            std::uint8_t tmp[4096];
            // Data is taken before a hang-up is considered, so bytes still queued are not lost.
            // When the other side of a pty is closed, read returns 0 or fails with EIO; a failure
            // without either sign of a hang-up just leads to another round.
            const ssize_t n = ::read(fd_, tmp, sizeof tmp);
            if (n > 0) {
                buf_.insert(buf_.end(), tmp, tmp + n);
            } else if (n == 0 || errno == EIO || (p.revents & POLLHUP)) {
                hungUp_ = true;
            }
        }
    }

private:
    int fd_;
    bool hungUp_ = false;
    Bytes buf_;
};

// A directory removed with all its contents at the end of the test. The tests declare it before
// SimProcess, so the simulator is gone before its files are deleted.
struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "logger-sim-test-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer.
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LogLine {
    std::int64_t tFirst;
    std::int64_t tLast;
    std::string who;
    Bytes bytes;
};

std::vector<LogLine> readExchangeLog(const fs::path& p) {
    std::vector<LogLine> out;
    std::istringstream in(readAll(p));
    std::string line;
    while (std::getline(in, line)) {
        // A line holds two times, the sender and the bytes in hex, and may end in a remark after "
        // # ". Without a remark find returns npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find(" # ")));
        LogLine l;
        words >> l.tFirst >> l.tLast >> l.who;
        std::string hex;
        while (words >> hex) {
            l.bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
        }
        out.push_back(std::move(l));
    }
    return out;
}

// The returned function refers to the port and both lists, so they must outlive it. It passes on
// at most one reply for each request, and an empty list when none comes within three seconds.
HostModel::Transport over(Port& port, std::vector<Bytes>& sent, std::vector<Bytes>& received) {
    return [&](const Bytes& frame) -> std::vector<Bytes> {
        sent.push_back(frame);
        port.send(frame);
        if (auto f = port.readFrame(3000)) {
            received.push_back(*f);
            return {*f};
        }
        return {};
    };
}

TEST(SimProcess, DownloadOverThePtyMatchesTheExpectedCaptureAndIsLogged) {
    TempDir dir;
    const fs::path link = dir.path / "dev" / "ttyLOGGER";
    const fs::path expectFile = dir.path / "expect.txt";
    const fs::path logFile = dir.path / "exchange.log";
    fs::create_directories(link.parent_path());
    // The link already exists and points nowhere, so the simulator has to replace it rather than
    // fail on it.
    fs::create_symlink("/nonexistent-old-target", link);  // left over from an earlier run

    SimProcess sim({"--link", link.string(), "--full-speed", "--generate", "150", "--seed", "9",
                    "--block-bytes", "400", "--expect-capture", expectFile.string(), "--log",
                    logFile.string(), "--stdin-lifeline"});
    const std::string slave = sim.waitReady(10000);
    ASSERT_FALSE(slave.empty());
    EXPECT_EQ(fs::read_symlink(link), slave);
    Port port(link.string());
    ASSERT_TRUE(port.isOpen());

    std::vector<Bytes> sent;
    std::vector<Bytes> received;
    // Line noise, then a request that arrives in two reads.
    const Bytes noise{0x01, 0x02, 0x40};
    // The tag is not known yet, so byte 1 is zero; the reply supplies it.
    const Bytes getSum = encodeCommand(Bytes{0x90, 0x00, 0x00, 0x00, 0x00});
    port.send(noise);
    port.send(Bytes(getSum.begin(), getSum.begin() + 5));
    // The pause gives the simulator time to read the first five bytes on their own.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    port.send(Bytes(getSum.begin() + 5, getSum.end()));
    // This exchange bypasses the transport, so the request and its reply are noted by hand, and
    // further down the tag is handed to the host.
    sent.push_back(getSum);
    const auto first = port.readFrame(3000);
    ASSERT_TRUE(first);
    received.push_back(*first);
    const auto sum = testing::parseReply(*first);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->length, 15u);
    EXPECT_EQ(sum->total, 300) << "a GGA and an RMC record a fix";

    HostModel host(over(port, sent, received));
    host.tag = sum->tag;
    const HostModel::Download d = host.download();
    EXPECT_TRUE(d.completed);
    EXPECT_GT(d.dataBlocks, 10u);
    EXPECT_EQ(d.lastBlockRequests, 1u);
    const std::string expected = readAll(expectFile);
    EXPECT_EQ(d.capture, expected);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = expected.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    EXPECT_EQ(lines, 300u);
    EXPECT_EQ(expected.rfind("$GPGGA,", 0), 0u) << "NMEA by default";

    // The log file is read only after the simulator has exited, when nothing more can be written
    // to it.
    EXPECT_EQ(sim.terminate(), 0);
    // symlink_status looks at the link itself. Following it would lead to a pty that has gone, and
    // a link left behind would look removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "link removed at exit";

    std::vector<Bytes> logged;
    std::vector<Bytes> loggedHost;
    Bytes junk;
    std::int64_t lastHostT = 0;
    std::int64_t lastSimT = 0;
    for (const LogLine& l : readExchangeLog(logFile)) {
        EXPECT_LE(l.tFirst, l.tLast);
        if (l.who == "SIM") {
            // A reply may not begin before the last byte of the request ahead of it, nor before
            // the end of the previous reply.
            EXPECT_GE(l.tFirst, lastHostT) << "replies follow their requests";
            EXPECT_GE(l.tFirst, lastSimT);
            lastSimT = l.tLast;
            logged.push_back(l.bytes);
        } else if (l.who == "HOST") {
            lastHostT = l.tLast;
            loggedHost.push_back(l.bytes);
        } else {
            EXPECT_EQ(l.who, "JUNK");
            // The noise may be logged over several lines, so the pieces are joined before they are
            // compared.
            junk.insert(junk.end(), l.bytes.begin(), l.bytes.end());
        }
    }
    EXPECT_EQ(logged, received);
    EXPECT_EQ(loggedHost, sent);
    EXPECT_EQ(junk, noise);
}

TEST(SimProcess, HangsUpRightAfterTheNamedDataBlock) {
    TempDir dir;
    const fs::path link = dir.path / "ttyLOGGER";
    const fs::path expectFile = dir.path / "expect.txt";
    // Paced, as the program would see it.
    SimProcess sim({"--link", link.string(), "--generate", "40", "--block-bytes", "300",
                    "--hangup-after", "2", "--expect-capture", expectFile.string(),
                    "--stdin-lifeline"});
    ASSERT_FALSE(sim.waitReady(10000).empty());
    Port port(link.string());
    ASSERT_TRUE(port.isOpen());

    std::vector<Bytes> sent;
    std::vector<Bytes> received;
    HostModel host(over(port, sent, received));
    const HostModel::Download d = host.download();
    EXPECT_FALSE(d.completed);
    EXPECT_EQ(d.dataBlocks, 2u);
    EXPECT_TRUE(port.hungUp());
    // What arrived before the hang-up must be the beginning of the full capture, with nothing
    // changed or skipped.
    EXPECT_EQ(readAll(expectFile).substr(0, d.capture.size()), d.capture);
    // Nobody sends a signal here: the simulator must end by itself after hanging up.
    EXPECT_EQ(sim.waitExit(5000), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

}  // namespace
}  // namespace trelvik::sim
