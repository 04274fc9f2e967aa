#pragma once
// Builds the logger's reply frames for tests, byte by byte, independent of the engine.

#include <cstdint>
#include <string>

#include "support/fake_host.h"

// Opener pair, length (counting the whole frame) and payload: what both frame kinds share.
inline Bytes FrameHead(uint8_t opener, const Bytes& payload) {
    const size_t length = payload.size() + 8;
    Bytes frame{opener, opener, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    frame.reserve(length);
    for (uint8_t b : payload) {
        frame.push_back(b);
    }
    return frame;
}

// Two check bytes, then CR LF.
inline Bytes FrameTail(Bytes frame, uint16_t check) {
    for (uint8_t b : {static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(check), uint8_t{0x0D},
                      uint8_t{0x0A}}) {
        frame.push_back(b);
    }
    return frame;
}

// 24 24 | L | payload | check bytes | 0D 0A, with L counting the whole frame.
inline Bytes ReplyFrame(const Bytes& payload, uint8_t check1 = 0xAB, uint8_t check2 = 0xCD) {
    return FrameTail(FrameHead(0x24, payload), static_cast<uint16_t>(check1 << 8 | check2));
}

// A log reply: 90 tag block total(BE) [records + one unread byte]. With no records and
// `data` false it is a short reply (L = 15).
inline Bytes LogReply(uint8_t tag, uint8_t block, uint32_t total, const std::string& records = "",
                      bool data = false) {
    Bytes payload{0x90,
                  tag,
                  block,
                  static_cast<uint8_t>(total >> 24),
                  static_cast<uint8_t>(total >> 16),
                  static_cast<uint8_t>(total >> 8),
                  static_cast<uint8_t>(total)};
    if (data || !records.empty()) {
        payload.insert(payload.end(), records.begin(), records.end());
        payload.push_back(0xEE);  // last payload byte, not part of the records
    }
    return ReplyFrame(payload);
}

inline Bytes ShortReply(uint8_t tag, uint8_t block, uint32_t total) {
    return LogReply(tag, block, total);
}

inline Bytes DataReply(uint8_t tag, uint8_t block, uint32_t total, const std::string& records) {
    return LogReply(tag, block, total, records, true);
}

// A test reply of 17 bytes: 17, Offset and Count little-endian.
inline Bytes TestReply(uint32_t offset, uint32_t count) {
    Bytes payload{0x17};
    for (uint32_t v : {offset, count}) {
        for (int i = 0; i < 4; ++i) {
            payload.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    return ReplyFrame(payload);
}

// CRC-16/CCITT-FALSE the textbook way (shift register per bit), to check the engine against.
inline uint16_t ReferenceCrc(const Bytes& bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : bytes) {
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

// A command frame as the logger expects it.
inline Bytes CommandFrame(const Bytes& payload) {
    Bytes frame = FrameHead(0x40, payload);
    const uint16_t crc = ReferenceCrc(frame);
    return FrameTail(std::move(frame), crc);
}

// The host's log request frame for a tag and counter, with its flag bytes.
inline Bytes RequestFrame(uint8_t tag, uint8_t seq, uint8_t flagHigh = 0, uint8_t flagLow = 0) {
    return CommandFrame({0x90, tag, seq, flagHigh, flagLow});
}
