// The reader stopped as a whole (kill -STOP, then -CONT) in the middle of a reply that a peer
// sends at line rate: the line never fell silent, so the reply must still come as one chunk,
// however long the program was stopped. The reader runs in a process of its own
// (chunk_reporter), which this test stops and continues.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pty_peer.h"
#include "support/real_time.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// 38,400 baud, 10 bits a byte, in pieces of 8 bytes as a UART's FIFO hands them on.
constexpr size_t kPiece = 8;
constexpr auto kPieceTime = std::chrono::nanoseconds(kPiece * 10 * 1'000'000'000LL / 38400);
// A silence between two of the peer's writes beyond this leaves the run unclear: the peer
// itself, not the program, was held up, and the line really paused.
constexpr auto kSteady = 30ms;
constexpr int kAttempts = 3;

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    }
    return b;
}

void SleepUntil(Clock::time_point moment) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
    timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// The chunk reporter as a child: its chunks read from a pipe with a deadline.
class ReaderProcess {
public:
    explicit ReaderProcess(const std::string& device) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        std::string path = TRELVIK_CHUNK_REPORTER_PATH;
        std::string arg = device;
        char* argv[] = {path.data(), arg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        lifeline_ = in[1];
        out_ = out[0];
        const auto opened = NextChunk(10s);
        opened_ = opened && opened->empty();
    }
    ~ReaderProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::close(lifeline_);  // it ends by itself once its input ends
            const auto deadline = Clock::now() + 5s;
            while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, nullptr, 0);
                    break;
                }
                ::poll(nullptr, 0, 5);
            }
        }
        ::close(out_);
    }
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    bool Opened() const { return opened_; }

    // Returns once the process is stopped, not merely signalled.
    bool Stop() {
        int status = 0;
        return ::kill(pid_, SIGSTOP) == 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ &&
               WIFSTOPPED(status);
    }
    void Continue() { ::kill(pid_, SIGCONT); }

    // The chunks until `total` bytes have come, or what came by the deadline.
    std::vector<Bytes> Chunks(size_t total, Clock::duration limit) {
        std::vector<Bytes> chunks;
        const auto deadline = Clock::now() + limit;
        size_t have = 0;
        while (have < total) {
            auto chunk = NextChunk(deadline - Clock::now());
            if (!chunk) {
                break;
            }
            have += chunk->size();
            chunks.push_back(std::move(*chunk));
        }
        return chunks;
    }

private:
    std::optional<Bytes> NextChunk(Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        uint32_t length = 0;
        if (!ReadExactly(reinterpret_cast<uint8_t*>(&length), sizeof length, deadline)) {
            return std::nullopt;
        }
        Bytes chunk(length);
        if (!ReadExactly(chunk.data(), length, deadline)) {
            return std::nullopt;
        }
        return chunk;
    }

    bool ReadExactly(uint8_t* into, size_t size, Clock::time_point deadline) {
        while (size > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            const ssize_t n = ::read(out_, into, size);
            if (n <= 0) {
                return false;
            }
            into += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    pid_t pid_ = -1;
    int lifeline_ = -1;
    int out_ = -1;
    bool opened_ = false;
};

struct Sent {
    bool stopped = false;
    Clock::duration longestSilence{};  // between the end of one write and the start of the next
};

// Sends `reply` at line rate and stops `reader` for `pause` once `stopAt` bytes have gone;
// the peer goes on at its pace meanwhile, and the reader is continued when the pause is over,
// also if the reply ended first.
Sent SendPacedWithPause(const PtyPeer& line, const Bytes& reply, size_t stopAt,
                        Clock::duration pause, ReaderProcess& reader) {
    ScopedRealTime steady;
    Sent sent;
    std::optional<Clock::time_point> continueAt;
    const auto start = Clock::now();
    Clock::time_point lastEnd{};
    for (size_t done = 0; done < reply.size();) {
        if (done >= stopAt && !sent.stopped) {
            sent.stopped = reader.Stop();
            continueAt = Clock::now() + pause;
        }
        if (continueAt && Clock::now() >= *continueAt) {
            reader.Continue();
            continueAt.reset();
        }
        const size_t n = std::min(kPiece, reply.size() - done);
        SleepUntil(start + kPieceTime * ((done + n) / kPiece));
        const auto before = Clock::now();
        if (done > 0) {
            sent.longestSilence = std::max(sent.longestSilence, before - lastEnd);
        }
        line.Send(Bytes(reply.begin() + static_cast<ptrdiff_t>(done),
                        reply.begin() + static_cast<ptrdiff_t>(done + n)));
        lastEnd = Clock::now();
        done += n;
    }
    if (continueAt) {
        SleepUntil(*continueAt);
        reader.Continue();
    }
    return sent;
}

struct PauseCase {
    const char* name;
    std::chrono::milliseconds pause;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class PausedReader : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PausedReader, AReplyAtLineRateStaysOneChunk) {
    const PauseCase& c = GetParam();
    // 1,800 bytes take 469 ms on the line: the stop comes a third of the way in.
    const Bytes reply = Pattern(1800, static_cast<uint8_t>(c.pause.count()));
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        PtyPeer line;
        ReaderProcess reader(line.SlavePath());
        ASSERT_TRUE(reader.Opened()) << "the reader did not open " << line.SlavePath();
        const Sent sent = SendPacedWithPause(line, reply, reply.size() / 3, c.pause, reader);
        ASSERT_TRUE(sent.stopped);
        const auto chunks = reader.Chunks(reply.size(), 10s);
        Bytes all;
        std::vector<size_t> sizes;
        for (const Bytes& chunk : chunks) {
            all.insert(all.end(), chunk.begin(), chunk.end());
            sizes.push_back(chunk.size());
        }
        ASSERT_EQ(all, reply) << "bytes lost or reordered";
        if (sent.longestSilence > kSteady) {
            std::printf(
                "attempt %d: the peer itself was silent for %lld ms, run again\n", attempt,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(sent.longestSilence)
                        .count()));
            continue;
        }
        EXPECT_EQ(sizes, std::vector<size_t>{reply.size()})
            << "the reply was split while the program was stopped for " << c.pause.count() << " ms";
        return;
    }
    FAIL() << "the peer did not keep its pace in any of " << kAttempts << " attempts";
}

INSTANTIATE_TEST_SUITE_P(Pauses, PausedReader,
                         ::testing::Values(PauseCase{"Stopped80ms", 80ms},
                                           PauseCase{"Stopped200ms", 200ms},
                                           PauseCase{"Stopped1000ms", 1000ms}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
