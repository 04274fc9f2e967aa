#pragma once
// The terminal shell's own cost per block against a minimal client on the same pty: both
// download the same log at full speed, and the simulator's log gives each one's turnaround.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/sim_process.h"

struct ShellCost {
    std::vector<double> ownMs;  // turnaround minus the read interval, per block
    double cpuMsPerBlock = 0;
    size_t blocks = 0;
};

// From the last byte of each reply to the first byte of the next request, less `intervalMs`.
inline std::vector<double> OwnTurnaroundMs(const std::string& log, double intervalMs) {
    std::vector<double> ms;
    const auto frames = ReadExchangeLog(log);
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].who == "HOST" && frames[i - 1].who == "SIM") {
            ms.push_back((frames[i].firstUs - frames[i - 1].lastUs) / 1000.0 - intervalMs);
        }
    }
    return ms;
}

inline size_t HostFrames(const std::string& log) {
    size_t count = 0;
    for (const auto& f : ReadExchangeLog(log)) {
        count += f.who == "HOST" ? 1 : 0;
    }
    return count;
}

// trelvik-cli downloads to /dev/null; nothing when it did not end with its end line.
inline std::optional<ShellCost> TerminalShellDownload(const std::string& cli,
                                                      const std::string& log, double intervalMs) {
    std::vector<std::string> args = {cli, "download", "--port", "COM1"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    ShellCost cost;
    cost.ownMs = OwnTurnaroundMs(log, intervalMs);
    cost.blocks = HostFrames(log) - 2;
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    cost.cpuMsPerBlock = cost.blocks > 0 ? cpuMs / cost.blocks : 0;
    return cost;
}

// The least a host can do: one blocking thread that reads a reply until the line has been
// quiet for the read interval, then writes the next request.
inline std::optional<ShellCost> MinimalClientDownload(const std::string& device,
                                                      const std::string& log, int intervalMs) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    uint8_t tag = 0, seq = 0, flagLow = 0;
    bool first = true, ended = false;
    while (!ended) {
        const Bytes request = RequestFrame(tag, seq, 0, flagLow);
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
            break;
        }
        Bytes reply;
        for (int timeout = 5000;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, timeout) <= 0) {
                break;
            }
            uint8_t buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            reply.insert(reply.end(), buffer, buffer + n);
            timeout = intervalMs;
        }
        if (reply.size() < 15 || reply[0] != 0x24 || reply[1] != 0x24) {
            break;
        }
        const size_t length = (reply[2] << 8) | reply[3];
        tag = reply[5];
        const uint8_t block = reply[6];
        ended = !first && length == 15;
        // The last-block test holds for data replies only, never for the first reply.
        flagLow = !first && block == seq ? 4 : 0;
        ++seq;
        first = false;
    }
    getrusage(RUSAGE_THREAD, &after);
    ::close(fd);
    if (!ended) {
        return std::nullopt;
    }
    ShellCost cost;
    cost.ownMs = OwnTurnaroundMs(log, intervalMs);
    cost.blocks = HostFrames(log) - 2;
    const double cpuMs = (after.ru_utime.tv_sec - before.ru_utime.tv_sec + after.ru_stime.tv_sec -
                          before.ru_stime.tv_sec) *
                             1e3 +
                         (after.ru_utime.tv_usec - before.ru_utime.tv_usec +
                          after.ru_stime.tv_usec - before.ru_stime.tv_usec) /
                             1e3;
    cost.cpuMsPerBlock = cost.blocks > 0 ? cpuMs / cost.blocks : 0;
    return cost;
}
