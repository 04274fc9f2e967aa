/*
 * Answers each command payload with zero or more encoded replies and a text saying what was asked.
 * handle picks the command, handleLog the operation by its flags, and handleRead steps through the
 * blocks of the track log. A download lives in three fields: whether one is running, the last
 * sequence number and the next block. The first read yields only the record count; the data starts
 * with the second.
 */
#include "logger.h"

#include <cstdio>
#include <limits>

namespace trelvik::sim {
namespace {

constexpr std::uint16_t kFlagsRead = 0x0000;
constexpr std::uint16_t kFlagsLastBlock = 0x0004;
constexpr std::uint16_t kFlagsClear = 0xFFFF;

// Log replies carry the count high byte first, test replies low byte first: 0x01020304 goes out as
// 01 02 03 04 here and as 04 03 02 01 from putLe32.
void putBe32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

void putLe32(Bytes& b, std::uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) {
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// Text beyond 127 characters is cut off, so this suits only short notes.
std::string format(const char* fmt, auto... args) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

Logger::Logger(TrackLog log, Config config) : log_(std::move(log)), config_(config) {}

// The count is capped at the largest int32 so that the cast cannot turn it negative.
std::int32_t Logger::total() const {
    const std::size_t n = log_.recordCount();
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(n > kMax ? kMax : n);
}

Response Logger::handle(std::span<const std::uint8_t> payload) {
    if (payload.empty()) {
        return {"empty payload, ignored", {}};
    }
    if (payload[0] == kCmdTest && payload.size() == 1) {
        Response r{"test", {}};
        for (int i = 0; i < config_.testReplies; ++i) {
            r.replies.push_back(testReply());
        }
        return r;
    }
    // The five bytes are command, tag, sequence number and the flags, high byte first. Any other
    // size gets no reply at all.
    if (payload[0] == kCmdLog && payload.size() == 5) {
        const auto flags = static_cast<std::uint16_t>((payload[3] << 8) | payload[4]);
        Response r = handleLog(payload[2], flags);
        r.request += format(" tag=%02X seq=%u", payload[1], payload[2]);
        return r;
    }
    return {format("unknown command %02X (%zu bytes), ignored", payload[0], payload.size()), {}};
}

Response Logger::handleLog(std::uint8_t seq, std::uint16_t flags) {
    switch (flags) {
        case kFlagsRead:
            return handleRead(seq);
        case kFlagsLastBlock:
            // Ending the download here makes the next read start over even if its sequence number
            // follows on.
            reading_ = false;
            return {"last-block", {shortReply(seq, "short end")}};
        case kFlagsClear:
            reading_ = false;
            log_.clear();
            return {"clear", {shortReply(seq, "short cleared")}};
        default:
            return {format("log flags %04X, ignored", flags), {}};
    }
}

Response Logger::handleRead(std::uint8_t seq) {
    // The cast is needed because lastSeq_ + 1 is computed as int: after 255 it would be 256, which
    // no seq equals, and the download would restart at the wrap.
    const bool continues = reading_ && seq == static_cast<std::uint8_t>(lastSeq_ + 1);
    lastSeq_ = seq;
    // A repeated or skipped number lands here too, so the host gets the count again and then the
    // blocks from the first one.
    if (!continues) {
        reading_ = true;
        nextBlock_ = 0;
        return {"read", {shortReply(seq, "short first")}};
    }
    // Sending the last block leaves the download running, so one more read in sequence ends it
    // here. With no blocks, the second read already does.
    if (nextBlock_ >= log_.blocks().size()) {
        reading_ = false;
        return {"read", {shortReply(seq, "short end")}};
    }
    return {"read", {dataReply(seq)}};
}

Reply Logger::shortReply(std::uint8_t block, std::string note) const {
    Bytes p{kCmdLog, config_.tag, block};
    putBe32(p, static_cast<std::uint32_t>(total()));
    note += format(" total=%d", total());
    return {encodeReply(p), ReplyKind::Short, std::move(note)};
}

// The host takes a block as the last one when its number equals the seq of
// the request it answers, so every other block carries seq + 1, which never
// equals seq, not even across the 255 -> 0 wrap.
Reply Logger::dataReply(std::uint8_t seq) {
    // handleRead has made sure that nextBlock_ is in range. For seq 7 the block is numbered 8, or
    // 7 if it is the last.
    const Block& b = log_.blocks()[nextBlock_];
    const bool last = nextBlock_ + 1 == log_.blocks().size();
    const auto number = last ? seq : static_cast<std::uint8_t>(seq + 1);
    Bytes p{kCmdLog, config_.tag, number};
    putBe32(p, static_cast<std::uint32_t>(total()));
    p.insert(p.end(), b.bytes.begin(), b.bytes.end());
    p.push_back(0x00);  // one more payload byte that the host skips
    // Advanced before the note is built, so the note counts blocks from 1.
    ++nextBlock_;
    return {encodeReply(p), ReplyKind::Data,
            format("data %zu/%zu block=%u records=%zu%s", nextBlock_, log_.blocks().size(), number,
                   b.records, last ? " last" : "")};
}

Reply Logger::testReply() const {
    const auto offset = static_cast<std::uint32_t>(log_.storedBytes());
    const auto count = static_cast<std::uint32_t>(total());
    Bytes p{kCmdTest};
    putLe32(p, offset);
    putLe32(p, count);
    return {encodeReply(p), ReplyKind::Test, format("test offset=%u count=%u", offset, count)};
}

}  // namespace trelvik::sim
