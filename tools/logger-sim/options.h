// Command line of trelvik-logger-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault_plan.h"

namespace trelvik::sim {

// What generated records look like: NMEA 0183 sentences, or the older comma-separated fixes.
enum class RecordShape { Nmea, Csv };

struct Options {
    std::string link;
    std::string recordsFile;
    std::size_t generate = 500;
    RecordShape shape = RecordShape::Nmea;
    int intervalSeconds = 1;
    std::size_t blockBytes = 2000;
    std::uint64_t seed = 1;
    std::uint8_t tag = 0x5A;
    int testReplies = 1;
    std::string logFile;
    std::string expectCapture;
    std::string writeRecords;
    bool dryRun = false;
    bool fullSpeed = false;
    long baud = 38400;
    bool stdinLifeline = false;
    FaultConfig faults;
    bool help = false;
};

// Throws std::invalid_argument with a message fit for the user.
Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace trelvik::sim
