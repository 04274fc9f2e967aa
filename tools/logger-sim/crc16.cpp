/*
 * Computes the CRC bit by bit, without a table; crc16 chains crc16Update over the bytes, so an
 * earlier result passed as crc continues the sum over data that comes in pieces.
 */
#include "crc16.h"

namespace trelvik::sim {

std::uint16_t crc16Update(std::uint16_t crc, std::uint8_t byte) {
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                             : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

std::uint16_t crc16(std::span<const std::uint8_t> data, std::uint16_t crc) {
    for (std::uint8_t b : data) {
        crc = crc16Update(crc, b);
    }
    return crc;
}

}  // namespace trelvik::sim
