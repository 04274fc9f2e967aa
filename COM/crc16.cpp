/*
 * Advances a running CRC by one byte; a caller starts from kCrcInit and feeds the bytes in frame
 * order.
 */
#include "COM/crc16.h"

namespace com {

uint16_t CrcStep(uint16_t crc, uint8_t value) {
    constexpr uint16_t kPoly = 0x1021;
    // From crc 0xFFFF, byte 0xFF makes t zero, so acc stays 0 and the result is 0xFF00.
    uint8_t t = static_cast<uint8_t>(value ^ (crc >> 8));
    uint16_t acc = 0;
    for (int bit = 0; bit < 8; ++bit) {
        acc = (acc & 0x8000) ? static_cast<uint16_t>((acc << 1) ^ kPoly)
                             : static_cast<uint16_t>(acc << 1);
        if (t & 0x80) {
            acc ^= kPoly;
        }
        t = static_cast<uint8_t>(t << 1);
    }
    return static_cast<uint16_t>((crc << 8) ^ acc);
}

}  // namespace com
