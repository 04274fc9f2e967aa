#pragma once
// CRC-16/CCITT-FALSE (catalogued as CRC-16/IBM-3740):
//   width 16, poly 0x1021, init 0xFFFF, refin false, refout false, xorout 0x0000,
//   check("123456789") = 0x29B1.

#include <cstdint>

namespace com {

inline constexpr uint16_t kCrcInit = 0xFFFF;

// Folds one byte into the running CRC, bit by bit with no table.
uint16_t CrcStep(uint16_t crc, uint8_t value);

}  // namespace com
