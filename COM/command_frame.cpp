/*
 * Builds each command frame front to back in the member buffer TxFrame, because the CRC can be
 * computed only once header and payload are in place, then passes it to the host.
 */
#include "COM/command_frame.h"

#include <algorithm>

#include "COM/crc16.h"

namespace com {

void TCommandFramer::SendCommand(std::span<const uint8_t> payload) {
    if (payload.size() > kMaxPayload) {
        return;
    }
    const size_t n = payload.size();
    // A 5-byte payload gives length 13: payload at offsets 4 to 8, CRC at 9 and 10, CR LF at 11
    // and 12.
    const auto length = static_cast<uint16_t>(n + kCommandOverhead);
    TxFrame[0] = kCommandOpening;
    TxFrame[1] = kCommandOpening;
    TxFrame[kLengthFieldOffset] = static_cast<uint8_t>(length >> 8);
    TxFrame[kLengthFieldOffset + 1] = static_cast<uint8_t>(length & 0xFF);
    std::copy(payload.begin(), payload.end(), TxFrame.begin() + kPayloadOffset);
    size_t at = kPayloadOffset + n;  // the CRC covers everything before it
    uint16_t crc = kCrcInit;
    for (size_t i = 0; i < at; ++i) {
        crc = CrcStep(crc, TxFrame[i]);
    }
    TxFrame[at++] = static_cast<uint8_t>(crc >> 8);
    TxFrame[at++] = static_cast<uint8_t>(crc & 0xFF);
    TxFrame[at++] = kFrameCr;
    TxFrame[at] = kFrameLf;
    host_.CommWrite(TxFrame.data(), length);
}

}  // namespace com
