#pragma once
// The simulated logger as a separate process on its own pseudo-terminal, linked as a port.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class SimProcess {
public:
    // Starts the simulator with `args` after --link `linkPath`; waits for its READY line.
    SimProcess(const std::string& linkPath, std::vector<std::string> args) {
        args.insert(args.begin(), {TRELVIK_SIM_PATH, "--link", linkPath});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        stdout_ = fdopen(out[0], "r");
        char line[512];
        if (pid_ > 0 && stdout_ && fgets(line, sizeof line, stdout_)) {
            const std::string text = line;
            if (text.rfind("READY ", 0) == 0) {
                slavePath_ = text.substr(6, text.find_last_not_of("\r\n") - 5);
            }
        }
    }
    ~SimProcess() { Stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Ready() const { return !slavePath_.empty(); }
    const std::string& SlavePath() const { return slavePath_; }

    // True once the simulator has ended by itself (for instance after a hang-up).
    bool Exited() {
        if (pid_ <= 0)
            return true;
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
        if (stdout_) {
            fclose(stdout_);
            stdout_ = nullptr;
        }
    }

private:
    pid_t pid_ = -1;
    FILE* stdout_ = nullptr;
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
        if (c == std::string::npos)
            continue;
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
