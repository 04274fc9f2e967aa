#pragma once
// An independent reading of a received chunk to hold the engine against, written from the
// reply frame layout: where the frame is, its length and command byte, and whether the
// exchange should take it in a given state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "COM/exchange.h"
#include "support/fake_host.h"

struct ReferenceReply {
    bool found = false;
    uint16_t lengthIndex = 0;  // what FindReply(0) returns: 0, or the frame's first 0x24 + 2
    uint32_t length = 0;
    Bytes frame;

    uint8_t Command() const { return frame[4]; }
    // Frame offsets 11 to L - 6.
    Bytes RecordBytes() const { return Bytes(frame.begin() + 11, frame.end() - 5); }
};

// Only the first 24 24 pair of the kept bytes is looked at.
inline ReferenceReply ReadReply(const Bytes& chunk) {
    const Bytes kept(chunk.begin(), chunk.begin() + std::min(chunk.size(), com::kRxBufferSize));
    const Bytes pair{0x24, 0x24};
    const auto at = std::search(kept.begin(), kept.end(), pair.begin(), pair.end());
    const size_t p = static_cast<size_t>(at - kept.begin());
    if (p + 4 > kept.size())
        return {};
    const uint32_t length = uint32_t{kept[p + 2]} * 256 + kept[p + 3];
    if (length < 9 || p + length > kept.size())
        return {};
    if (kept[p + length - 2] != 0x0D || kept[p + length - 1] != 0x0A)
        return {};
    ReferenceReply reply;
    reply.found = true;
    reply.lengthIndex = static_cast<uint16_t>(p + 2);
    reply.length = length;
    reply.frame.assign(kept.begin() + static_cast<ptrdiff_t>(p),
                       kept.begin() + static_cast<ptrdiff_t>(p + length));
    return reply;
}

// Whether a reply moves the exchange on in `state`.
inline bool Accepts(com::TLinkState state, const ReferenceReply& reply) {
    if (!reply.found)
        return false;
    switch (state) {
        case com::RequestSent:
        case com::RequestResent:
        case com::Downloading:
            return reply.Command() == 0x90 && reply.length >= 15;
        case com::ClearLogSent:
            return reply.Command() == 0x90 && reply.length == 15;
        case com::TestSent:
            return reply.Command() == 0x17 && reply.length == 17;
        case com::Idle:
            break;
    }
    return false;
}

// Each 0x7C becomes CR LF.
inline std::string ReferenceRecordText(const Bytes& records) {
    std::string text;
    for (const uint8_t b : records) {
        text += b == 0x7C ? std::string("\r\n") : std::string(1, static_cast<char>(b));
    }
    return text;
}
