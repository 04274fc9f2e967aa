/*
 * Keeps one chunk at a time and searches it for a reply frame, so Fill must run before FindReply.
 */
#include "COM/reply_frame.h"

#include <algorithm>

namespace com {

void TReplyBuffer::Fill(const uint8_t* chunk, size_t length) {
    const size_t kept = std::min(length, RxBuffer.size());
    std::copy(chunk, chunk + kept, RxBuffer.begin());
    // A shorter chunk leaves older bytes behind it in RxBuffer, which is why the search measures
    // against RxCount.
    RxCount = static_cast<uint16_t>(kept);
}

uint16_t TReplyBuffer::FindReply(uint16_t start) const {
    const uint32_t n = RxCount;
    if (n < kMinReplyLength) {
        return 0;
    }
    if (start + kReplyHeadLength > n) {
        return 0;
    }
    uint32_t p = start;
    while (p + kReplyHeadLength <= n &&
           !(RxBuffer[p] == kReplyOpening && RxBuffer[p + 1] == kReplyOpening)) {
        ++p;
    }
    if (p + kReplyHeadLength > n) {
        return 0;
    }
    const uint32_t length = Word(p + kLengthFieldOffset);
    if (length < kMinReplyLength) {
        return 0;
    }
    const uint32_t end = p + length;  // without 16-bit wrap, so a length near 65535 fails here
    if (end > n) {
        return 0;
    }
    // With the opening pair at 3 and length 15, end is 18: CR LF must sit at 16 and 17, and 5 is
    // returned.
    if (RxBuffer[end - 2] != kFrameCr || RxBuffer[end - 1] != kFrameLf) {
        return 0;
    }
    return static_cast<uint16_t>(p + kLengthFieldOffset);
}

}  // namespace com
