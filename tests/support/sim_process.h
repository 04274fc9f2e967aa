#pragma once
// The simulated logger as a separate process on its own pseudo-terminal, linked as a port.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class SimProcess {
public:
    // Starts the simulator with `args` after --link `linkPath`; waits for its READY line, at
    // most `readyTimeoutMs`. Without it in time, Ready() is false.
    SimProcess(const std::string& linkPath, std::vector<std::string> args,
               int readyTimeoutMs = 10000) {
        args.insert(args.begin(), {TRELVIK_SIM_PATH, "--link", linkPath});
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        stdout_ = out[0];
        const std::string line = pid_ > 0 ? ReadLine(readyTimeoutMs) : "";
        if (line.rfind("READY ", 0) == 0) {
            slavePath_ = line.substr(6, line.find_last_not_of("\r") - 5);
        }
    }
    ~SimProcess() { Stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Ready() const { return !slavePath_.empty(); }
    const std::string& SlavePath() const { return slavePath_; }

    // True once the simulator has ended by itself (for instance after a hang-up).
    bool Exited() {
        if (pid_ <= 0) {
            return true;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return false;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (stdout_ >= 0) {
            close(stdout_);
            stdout_ = -1;
        }
    }

private:
    // The first line on the simulator's stdout, without its LF; what came when time ran out.
    std::string ReadLine(int timeoutMs) const {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{stdout_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return line;
            }
            char c;
            if (::read(stdout_, &c, 1) != 1 || c == '\n') {
                return line;
            }
            line += c;
        }
    }

    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string slavePath_;
};

// The simulator's exchange log: one line per frame, "<t_first_us> <t_last_us> <who> <hex> ...".
struct LoggedFrame {
    long long firstUs = 0, lastUs = 0;
    std::string who, hex;
};

inline std::vector<LoggedFrame> ReadExchangeLog(const std::string& path) {
    std::vector<LoggedFrame> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        LoggedFrame f;
        std::size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
        if (c == std::string::npos) {
            continue;
        }
        f.firstUs = std::stoll(line.substr(0, a));
        f.lastUs = std::stoll(line.substr(a + 1, b - a - 1));
        f.who = line.substr(b + 1, c - b - 1);
        std::string rest = line.substr(c + 1);
        // The hex bytes run until the first token that is not two hex digits.
        std::size_t pos = 0;
        while (pos + 2 <= rest.size() && isxdigit(static_cast<unsigned char>(rest[pos])) &&
               isxdigit(static_cast<unsigned char>(rest[pos + 1])) &&
               (pos + 2 == rest.size() || rest[pos + 2] == ' ')) {
            pos += 3;
        }
        f.hex = rest.substr(0, pos > 0 ? pos - 1 : 0);
        frames.push_back(f);
    }
    return frames;
}
