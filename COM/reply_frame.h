#pragma once
// Reply frames, logger to host:
//   24 24 | length L (big-endian, counts the whole frame, >= 9) | payload (L - 8, first byte
//   is the command byte) | 2 check bytes (never verified) | 0D 0A
//
// What the line does to us, and what we do:
//  - a reply split over two chunks: each chunk is judged alone, so it is not recognised;
//  - bytes before or after the frame: skipped, ignored;
//  - a stray 24 24 pair before the frame: only the first pair is examined, so the chunk
//    yields nothing unless that pair starts a valid frame;
//  - a length beyond the chunk, even near 65535: refused without 16-bit wrap;
//  - a chunk longer than RxBuffer: only its first kRxBufferSize bytes are kept and judged.

#include <array>
#include <cstddef>
#include <cstdint>

#include "COM/frame_layout.h"

namespace com {

inline constexpr uint8_t kReplyOpening = 0x24;  // each of the two opening bytes
inline constexpr size_t kRxBufferSize = 2052;
inline constexpr uint16_t kMinReplyLength = 9;  // opening pair, length, command, check, CR LF
// Opening pair, length field and command byte: an opening pair with fewer bytes behind it in
// the chunk is not looked at.
inline constexpr uint32_t kReplyHeadLength = kPayloadOffset + 1;

class TReplyBuffer {
public:
    // Replaces the buffer with the chunk; nothing of an earlier chunk counts afterwards.
    void Fill(const uint8_t* chunk, size_t length);

    // The index of the frame length field of the first reply frame at or after `start`
    // (the frame's first 0x24 plus 2), or 0 when there is none. Reads below RxCount only.
    uint16_t FindReply(uint16_t start) const;

    // The big-endian 16-bit value at `index`.
    uint16_t Word(size_t index) const {
        return static_cast<uint16_t>(RxBuffer[index] << 8 | RxBuffer[index + 1]);
    }

    std::array<uint8_t, kRxBufferSize> RxBuffer{};
    uint16_t RxCount = 0;
};

}  // namespace com
