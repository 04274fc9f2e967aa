// Framing of the logger link. The host sends command frames
// (40 40, length, payload, CRC-16, CR LF); the logger answers with reply
// frames (24 24, length, payload, check bytes, CR LF). Both lengths count
// the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trelvik::sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kFrameOverhead = 8;
// The host never builds a longer command frame than this.
inline constexpr std::size_t kMaxCommandFrame = 2050;
// The host reads at most this many bytes in one go, so a longer reply could never be taken whole.
inline constexpr std::size_t kMaxReplyFrame = 2048;

Bytes encodeCommand(std::span<const std::uint8_t> payload);
// The check bytes are a CRC-16 over everything before them; the host ignores them.
Bytes encodeReply(std::span<const std::uint8_t> payload);

// Payload of a frame already known to be well formed (either direction).
std::span<const std::uint8_t> framePayload(const Bytes& frame);

// Splits the byte stream from the host into valid command frames and
// rejected bytes. Bytes may arrive in any split; a rejected candidate costs
// only its first byte, so a real frame hiding behind garbage is still found.
class CommandDecoder {
public:
    struct Event {
        enum class Kind { Frame, Junk };
        Kind kind;
        Bytes bytes;
        std::int64_t tFirst;  // arrival time of the first byte
        std::int64_t tLast;   // arrival time of the last byte
        std::string reason;   // why junk was rejected; empty for frames
    };

    // t is the arrival time of this piece; events are appended to out.
    void feed(std::span<const std::uint8_t> data, std::int64_t t, std::vector<Event>& out);
    // Gives up on an unfinished frame: what was held back becomes junk
    // (apart from any complete frame behind its first byte).
    void flush(std::vector<Event>& out);
    bool hasPartial() const { return !buf_.empty(); }

private:
    void parse(std::vector<Event>& out, bool final);
    void reject(std::size_t i, const char* reason);
    void emitJunk(std::vector<Event>& out);

    Bytes buf_;
    std::vector<std::int64_t> times_;
    Bytes junk_;
    std::int64_t junkFirst_ = 0;
    std::int64_t junkLast_ = 0;
    std::string junkReason_;
};

}  // namespace trelvik::sim
