#include "COM/command_frame.h"

#include <algorithm>

#include "COM/crc16.h"

namespace com {

void TCommandFramer::SendCommand(std::span<const uint8_t> payload) {
    if (payload.size() > kMaxPayload) {
        return;
    }
    const size_t n = payload.size();
    const auto length = static_cast<uint16_t>(n + 8);
    TxFrame[0] = 0x40;
    TxFrame[1] = 0x40;
    TxFrame[2] = static_cast<uint8_t>(length >> 8);
    TxFrame[3] = static_cast<uint8_t>(length & 0xFF);
    std::copy(payload.begin(), payload.end(), TxFrame.begin() + 4);
    uint16_t crc = kCrcInit;
    for (size_t i = 0; i < 4 + n; ++i) {
        crc = CrcStep(crc, TxFrame[i]);
    }
    TxFrame[4 + n] = static_cast<uint8_t>(crc >> 8);
    TxFrame[5 + n] = static_cast<uint8_t>(crc & 0xFF);
    TxFrame[6 + n] = 0x0D;
    TxFrame[7 + n] = 0x0A;
    host_.CommWrite(TxFrame.data(), length);
}

}  // namespace com
