#pragma once
// What command and reply frames share: after the two opening bytes, a length field that
// counts the whole frame, then the payload led by the command byte, and CR LF at the end.

#include <cstdint>

namespace com {

inline constexpr uint16_t kLengthFieldOffset = 2;  // the frame length, high byte first
inline constexpr uint16_t kPayloadOffset = 4;      // the payload; its first byte is the command
inline constexpr uint8_t kFrameCr = 0x0D;          // the trailer's first byte
inline constexpr uint8_t kFrameLf = 0x0A;          // the trailer's second byte, the frame's last

}  // namespace com
