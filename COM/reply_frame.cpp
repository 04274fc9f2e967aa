#include "COM/reply_frame.h"

#include <algorithm>

namespace com {

void TReplyBuffer::Fill(const uint8_t* chunk, size_t length) {
    const size_t kept = std::min(length, RxBuffer.size());
    std::copy(chunk, chunk + kept, RxBuffer.begin());
    RxCount = static_cast<uint16_t>(kept);
}

uint16_t TReplyBuffer::FindReply(uint16_t start) const {
    const uint32_t n = RxCount;
    if (n < kMinReplyLength) {
        return 0;
    }
    if (start > n - 5) {
        return 0;
    }
    uint32_t p = start;
    while (p <= n - 5 && !(RxBuffer[p] == 0x24 && RxBuffer[p + 1] == 0x24)) {
        ++p;
    }
    if (p > n - 5) {
        return 0;
    }
    const uint32_t length = Word(p + 2);
    if (length < kMinReplyLength) {
        return 0;
    }
    if (p + length > n) {
        return 0;
    }
    if (RxBuffer[p + length - 2] != 0x0D || RxBuffer[p + length - 1] != 0x0A) {
        return 0;
    }
    return static_cast<uint16_t>(p + 2);
}

}  // namespace com
