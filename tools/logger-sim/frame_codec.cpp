/*
 * Builds frames for both directions and cuts the incoming byte stream back into command frames.
 * The decoder keeps unread bytes and their arrival times in two parallel buffers; feed and flush
 * both run parse, which consumes them from the front. Rejected bytes gather into one run, which
 * goes out as a single junk event before the next frame or at the end of the pass. Only a
 * candidate that could still be completed stays buffered between calls.
 */
#include "frame_codec.h"

#include "crc16.h"

namespace trelvik::sim {
namespace {

// The length counts the frame itself: a one-byte payload gives 9, from two marks, two length
// bytes, the payload, two CRC bytes and CR LF. The CRC is taken before it and the trailer are
// appended, so it covers marks, length and payload.
Bytes encode(std::uint8_t mark, std::span<const std::uint8_t> payload) {
    const std::size_t len = payload.size() + kFrameOverhead;
    Bytes f;
    f.reserve(len);
    f.push_back(mark);
    f.push_back(mark);
    f.push_back(static_cast<std::uint8_t>(len >> 8));
    f.push_back(static_cast<std::uint8_t>(len & 0xFF));
    f.insert(f.end(), payload.begin(), payload.end());
    const std::uint16_t crc = crc16(f);
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
    f.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    f.push_back(0x0D);
    f.push_back(0x0A);
    return f;
}

}  // namespace

Bytes encodeCommand(std::span<const std::uint8_t> payload) {
    return encode(0x40, payload);
}

Bytes encodeReply(std::span<const std::uint8_t> payload) {
    return encode(0x24, payload);
}

// The result is a view into frame, so the frame must outlive it. The size check keeps the unsigned
// subtraction from wrapping on a short input.
std::span<const std::uint8_t> framePayload(const Bytes& frame) {
    if (frame.size() < kFrameOverhead) {
        return {};
    }
    return std::span<const std::uint8_t>(frame).subspan(4, frame.size() - kFrameOverhead);
}

void CommandDecoder::feed(std::span<const std::uint8_t> data, std::int64_t t,
                          std::vector<Event>& out) {
    buf_.insert(buf_.end(), data.begin(), data.end());
    // One time per byte keeps times_ at the same indexes as buf_; parse relies on this and erases
    // equal counts from both.
    times_.insert(times_.end(), data.size(), t);
    parse(out, false);
}

void CommandDecoder::flush(std::vector<Event>& out) {
    parse(out, true);
}

// A run of junk keeps the reason of its first byte; reasons for later bytes in the same run are
// dropped.
void CommandDecoder::reject(std::size_t i, const char* reason) {
    if (junk_.empty()) {
        junkFirst_ = times_[i];
        junkReason_ = reason;
    }
    junk_.push_back(buf_[i]);
    junkLast_ = times_[i];
}

void CommandDecoder::emitJunk(std::vector<Event>& out) {
    if (junk_.empty()) {
        return;
    }
    out.push_back({Event::Kind::Junk, std::move(junk_), junkFirst_, junkLast_, junkReason_});
    // A moved-from vector has an unspecified content, and an empty junk_ is what marks the start
    // of a new run.
    junk_.clear();
    junkReason_.clear();
}

// Without `final`, an incomplete candidate at the end waits for more bytes.
void CommandDecoder::parse(std::vector<Event>& out, bool final) {
    const std::size_t n = buf_.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t left = n - i;
        if (buf_[i] != 0x40) {
            reject(i++, "no frame start");
            continue;
        }
        if (left < 2) {
            if (!final) {
                break;
            }
            reject(i++, "truncated frame");
            continue;
        }
        if (buf_[i + 1] != 0x40) {
            reject(i++, "no frame start");
            continue;
        }
        if (left < 4) {
            if (!final) {
                break;
            }
            reject(i++, "truncated frame");
            continue;
        }
        // The length is checked before waiting for the rest, as a garbage length of up to 65535
        // would otherwise hold back the frames behind it.
        const std::size_t len = (std::size_t{buf_[i + 2]} << 8) | buf_[i + 3];
        if (len < kFrameOverhead || len > kMaxCommandFrame) {
            reject(i++, "bad length");
            continue;
        }
        if (left < len) {
            if (!final) {
                break;
            }
            reject(i++, "truncated frame");
            continue;
        }
        if (buf_[i + len - 2] != 0x0D || buf_[i + len - 1] != 0x0A) {
            reject(i++, "bad trailer");
            continue;
        }
        const auto covered = std::span<const std::uint8_t>(buf_).subspan(i, len - 4);
        const std::uint16_t sent =
            static_cast<std::uint16_t>((buf_[i + len - 4] << 8) | buf_[i + len - 3]);
        if (crc16(covered) != sent) {
            reject(i++, "bad CRC");
            continue;
        }
        // Junk goes out before the frame so that events keep the order of the stream.
        emitJunk(out);
        out.push_back({Event::Kind::Frame,
                       Bytes(buf_.begin() + static_cast<std::ptrdiff_t>(i),
                             buf_.begin() + static_cast<std::ptrdiff_t>(i + len)),
                       times_[i],
                       times_[i + len - 1],
                       {}});
        i += len;
    }
    // After a break, i stands at the start of the unfinished candidate, so that is what remains.
    // Junk does not wait for the next call: garbage arriving in two feeds gives two events.
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(i));
    times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(i));
    emitJunk(out);
}

}  // namespace trelvik::sim
