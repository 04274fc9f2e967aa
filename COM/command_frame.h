#pragma once
// Command frames, host to logger:
//   40 40 | length F = n + 8 (big-endian, counts the whole frame) | payload (n) |
//   CRC-16 over everything before it (big-endian) | 0D 0A
// No escaping: payload bytes go out as they are.

#include <array>
#include <cstdint>
#include <span>

#include "COM/frame_layout.h"
#include "COM/link_host.h"

namespace com {

inline constexpr uint8_t kCommandOpening = 0x40;  // each of the two opening bytes
inline constexpr size_t kCommandOverhead = 8;     // opening pair, length, CRC and CR LF
inline constexpr size_t kTxFrameSize = 2050;
inline constexpr size_t kMaxPayload = kTxFrameSize - kCommandOverhead;

class TCommandFramer {
public:
    explicit TCommandFramer(ILinkHost& host) : host_(host) {}

    // Frames the payload in TxFrame and writes its n + 8 bytes in one write. A payload over
    // kMaxPayload bytes is refused: nothing is built and nothing is written.
    void SendCommand(std::span<const uint8_t> payload);

    // The last frame built, from offset 0; bytes past it are leftovers, never sent.
    std::array<uint8_t, kTxFrameSize> TxFrame{};

private:
    ILinkHost& host_;
};

}  // namespace com
