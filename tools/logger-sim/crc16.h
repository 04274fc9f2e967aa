// CRC-16/CCITT-FALSE as used on the logger link: poly 0x1021, init 0xFFFF,
// MSB first, no final XOR.
#pragma once

#include <cstdint>
#include <span>

namespace trelvik::sim {

inline constexpr std::uint16_t kCrcInit = 0xFFFF;

std::uint16_t crc16Update(std::uint16_t crc, std::uint8_t byte);
std::uint16_t crc16(std::span<const std::uint8_t> data, std::uint16_t crc = kCrcInit);

}  // namespace trelvik::sim
