#pragma once
// trelvik-cli as a child process: its arguments, its standard streams (files, or a
// pseudo-terminal that the test reads), and waits that poll with a deadline.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

// A pseudo-terminal: the child gets the slave, the test reads and writes the master.
class Terminal {
public:
    Terminal() {
        winsize size{};
        size.ws_col = 160;
        size.ws_row = 40;
        ::openpty(&master_, &slave_, nullptr, nullptr, &size);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    }
    ~Terminal() {
        CloseSlave();
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int Slave() const { return slave_; }
    // After the spawn: only the child holds the slave, so its end shows as the end of input.
    void CloseSlave() {
        if (slave_ >= 0) {
            ::close(slave_);
        }
        slave_ = -1;
    }
    // The terminal's window closed: the child's reads of it fail from now on.
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
        }
        master_ = -1;
    }
    void Type(const std::string& text) const {
        if (::write(master_, text.data(), text.size()) < 0) {
        }
    }
    // Everything the child wrote so far.
    const std::string& Seen() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            seen_.append(buffer, static_cast<size_t>(n));
        }
        return seen_;
    }

    // Polls until the child has written `text`, for at most `timeoutMs`.
    bool WaitFor(const std::string& text, int timeoutMs);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string seen_;
};

// Descriptors to give the child; -1 means /dev/null for input, a file for the outputs.
struct CliStreams {
    int in = -1;
    int out = -1;
    int err = -1;
};

class CliProcess {
public:
    using Streams = CliStreams;

    CliProcess(const TempDir& dir, std::vector<std::string> args, Streams streams = {}) {
        static int counter = 0;
        const std::string stem = dir / ("cli-" + std::to_string(++counter));
        outPath_ = stem + ".out";
        errPath_ = stem + ".err";
        args.insert(args.begin(), TRELVIK_CLI_PATH);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (streams.in >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams.in, 0);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        }
        if (streams.out >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams.out, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (streams.err >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams.err, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CliProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // True once the child has ended; polls for at most `timeoutMs`, calling `meanwhile`.
    template <typename Meanwhile>
    bool Wait(int timeoutMs, Meanwhile meanwhile) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
                break;
            }
            meanwhile();
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        meanwhile();
        return exitCode_ >= 0;
    }
    bool Wait(int timeoutMs = 60000) {
        return Wait(timeoutMs, [] {});
    }

    void Signal(int signal) const {
        if (pid_ > 0) {
            ::kill(pid_, signal);
        }
    }
    int ExitCode() const { return exitCode_; }
    pid_t Pid() const { return pid_; }
    // Whether the child's main thread waits in the system call `number` (on x86-64: 0 read,
    // 1 write, 257 openat) on descriptor `fd`, or on any descriptor for -1.
    bool WaitsIn(long number, int fd = -1) const {
        const std::string call = ReadFile("/proc/" + std::to_string(pid_) + "/syscall");
        const std::string prefix = std::to_string(number) + " ";
        if (call.rfind(prefix, 0) != 0) {
            return false;
        }
        return fd < 0 || call.rfind(prefix + "0x" + std::to_string(fd) + " ", 0) == 0;
    }
    std::string Out() const { return ReadFile(outPath_); }
    std::string Err() const { return ReadFile(errPath_); }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::string outPath_, errPath_;
};

// Polls `condition` every few milliseconds for at most `timeoutMs`.
template <typename Condition>
bool PollFor(Condition condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline bool Terminal::WaitFor(const std::string& text, int timeoutMs) {
    return PollFor([&] { return Seen().find(text) != std::string::npos; }, timeoutMs);
}

// The clear requests a simulator's exchange log shows it received.
inline size_t ClearRequestsIn(const std::string& logPath) {
    size_t count = 0;
    std::istringstream lines(ReadFile(logPath));
    for (std::string line; std::getline(lines, line);) {
        count +=
            line.find(" HOST ") != std::string::npos && line.find("# clear") != std::string::npos;
    }
    return count;
}
