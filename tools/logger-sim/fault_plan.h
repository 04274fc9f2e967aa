// Deliberate misbehaviour of the line, so the host's error paths can be
// exercised: dropped, late, split, garbled or corrupted replies and a hang-up.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "logger.h"
#include "track_generator.h"

namespace trelvik::sim {

struct FaultConfig {
    std::set<std::uint64_t> silentOn;  // 1-based numbers of valid received frames
    std::int64_t lateUs = 0;           // before each reply
    std::int64_t testGapUs = 0;        // between the replies to one test command
    std::uint64_t splitReply = 0;      // 1-based reply number, 0 = none
    std::int64_t splitPauseUs = 200'000;
    std::size_t garbageBefore = 0;
    bool garbagePair = false;
    std::size_t garbageAfter = 0;
    bool corruptCheck = false;
    std::uint64_t hangupAfter = 0;  // 1-based data reply number, 0 = never
};

// One piece of output as it goes on the line; logged as one line once written.
struct OutItem {
    Bytes bytes;
    std::string note;
    std::int64_t delayUs = 0;  // after the previous item, or after the request
    std::size_t splitAt = 0;   // pause after this many bytes, 0 = none
    std::int64_t splitPauseUs = 0;
    bool hangUpAfter = false;  // close the line once this is out
};

class FaultPlan {
public:
    FaultPlan(FaultConfig config, std::uint64_t seed);

    // The reply is dropped as if lost on the line: the logger has acted on
    // the request all the same.
    bool silences(std::uint64_t validFrameNumber) const;
    // Everything that goes on the line for the replies to one request.
    std::vector<OutItem> shape(std::vector<Reply> replies);

    static constexpr std::uint8_t kReplyMark = 0x24;

private:
    Bytes garbage(std::size_t n, bool withPair);

    FaultConfig config_;
    Rng rng_;
    std::uint64_t replies_ = 0;
    std::uint64_t dataReplies_ = 0;
};

}  // namespace trelvik::sim
