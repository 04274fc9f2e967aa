#include "fault_plan.h"

#include <algorithm>

namespace trelvik::sim {

FaultPlan::FaultPlan(FaultConfig config, std::uint64_t seed)
    : config_(std::move(config)), rng_(seed ^ 0xA5A5A5A5ULL) {}

bool FaultPlan::silences(std::uint64_t validFrameNumber) const {
    return config_.silentOn.contains(validFrameNumber);
}

// No 0x24 in plain garbage: the host scans for 24 24 and must still find the
// reply. The stray pair is followed by a length no reply can have, so the
// host rejects the whole read.
Bytes FaultPlan::garbage(std::size_t n, bool withPair) {
    Bytes g;
    if (withPair) {
        g = {kReplyMark, kReplyMark, 0xFF, 0xFF};
        g.resize(std::min(n, g.size()));
        n -= g.size();
    }
    while (n-- > 0) {
        auto b = static_cast<std::uint8_t>(rng_.below(255));
        g.push_back(b >= kReplyMark ? static_cast<std::uint8_t>(b + 1) : b);
    }
    return g;
}

std::vector<OutItem> FaultPlan::shape(std::vector<Reply> replies) {
    std::vector<OutItem> out;
    // A stray pair needs at least its own two bytes.
    const std::size_t before = config_.garbagePair ? std::max<std::size_t>(config_.garbageBefore, 2)
                                                   : config_.garbageBefore;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        Reply& r = replies[i];
        std::int64_t delay = i == 0 ? config_.lateUs : config_.testGapUs;
        if (before > 0) {
            out.push_back({garbage(before, config_.garbagePair), "garbage", delay, 0, 0, false});
            delay = 0;
        }
        OutItem item{std::move(r.frame), std::move(r.note), delay, 0, 0, false};
        if (config_.corruptCheck) {
            const std::size_t len = item.bytes.size();
            item.bytes[len - 4] ^= 0xFF;
            item.bytes[len - 3] ^= 0xFF;
            item.note += " corrupt-check";
        }
        if (++replies_ == config_.splitReply) {
            item.splitAt = item.bytes.size() / 2;
            item.splitPauseUs = config_.splitPauseUs;
            item.note += " split";
        }
        const bool hangUp = r.kind == ReplyKind::Data && ++dataReplies_ == config_.hangupAfter;
        item.hangUpAfter = hangUp;
        out.push_back(std::move(item));
        if (hangUp) {
            break;
        }
        if (config_.garbageAfter > 0) {
            out.push_back({garbage(config_.garbageAfter, false), "garbage", 0, 0, 0, false});
        }
    }
    return out;
}

}  // namespace trelvik::sim
