// The simulator's I/O: reads the host's bytes from the pty, lets the logger
// answer, and writes the answers at the pace of a real 38400 baud line.
#pragma once

#include <cstdint>
#include <deque>

#include "exchange_log.h"
#include "fault_plan.h"
#include "frame_codec.h"
#include "logger.h"
#include "pty_port.h"

namespace trelvik::sim {

std::int64_t monotonicUs();

// SIGINT and SIGTERM end the loop instead of the process, so the link is
// removed on the way out. Call before anything worth cleaning up exists.
void installStopSignals();

class SimLoop {
public:
    struct Config {
        bool fullSpeed = false;
        long baud = 38400;  // 10 bits on the line per byte
        bool stdinLifeline = false;
    };
    enum class End { Signal, StdinClosed, HungUp };

    SimLoop(PtyPort& port, Logger& logger, FaultPlan& faults, ExchangeLog& log, Config config);
    End run();

private:
    struct Pending {
        OutItem item;
        std::int64_t queuedAt;
    };

    void readHost(std::int64_t& now);
    void handleEvents(std::vector<CommandDecoder::Event>& events);
    // Writes what is due; returns when it next needs to run, or -1 to wait
    // for input (or for the line to take more bytes).
    std::int64_t pumpOutput();
    bool writeDue(std::int64_t& wake);
    void hangUp();

    PtyPort& port_;
    Logger& logger_;
    FaultPlan& faults_;
    ExchangeLog& log_;
    Config config_;

    CommandDecoder decoder_;
    std::int64_t lastInputUs_ = 0;
    std::uint64_t validFrames_ = 0;
    std::int64_t masterQuietUntil_ = 0;

    std::deque<Pending> queue_;
    bool started_ = false;
    bool paused_ = false;
    bool splitDone_ = false;
    bool writeBlocked_ = false;
    bool hangUpNow_ = false;
    std::size_t offset_ = 0;
    std::int64_t tFirst_ = 0;
    std::int64_t resumeAt_ = 0;
    std::int64_t lineStart_ = 0;
    std::size_t lineBytes_ = 0;
    std::int64_t lineFreeAt_ = 0;
    std::int64_t prevDone_ = 0;
};

}  // namespace trelvik::sim
