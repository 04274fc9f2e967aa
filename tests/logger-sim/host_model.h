// A stand-in for the program's side of the link, driving the simulator the
// way the program does: same requests, same seq and tag handling, same
// last-block test. The transport decides how frames get across.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crc16.h"
#include "frame_codec.h"
#include "track_log.h"

namespace trelvik::sim::testing {

struct ParsedReply {
    std::size_t length = 0;
    std::uint8_t command = 0;
    std::uint8_t tag = 0;
    std::uint8_t block = 0;
    std::int32_t total = 0;
    Bytes records;
    std::uint32_t offset = 0;  // test replies
    std::uint32_t count = 0;
};

inline std::uint32_t le32(const Bytes& f, std::size_t i) {
    return f[i] | (f[i + 1] << 8) | (f[i + 2] << 16) | (static_cast<std::uint32_t>(f[i + 3]) << 24);
}

// Checks everything about a reply frame, including the check bytes the
// program itself ignores.
inline std::optional<ParsedReply> parseReply(const Bytes& f) {
    if (f.size() < 9 || f[0] != 0x24 || f[1] != 0x24 ||
        static_cast<std::size_t>((f[2] << 8) | f[3]) != f.size() || f.size() > kMaxReplyFrame ||
        f[f.size() - 2] != 0x0D || f[f.size() - 1] != 0x0A ||
        ((f[f.size() - 4] << 8) | f[f.size() - 3]) != crc16(std::span(f).first(f.size() - 4))) {
        return std::nullopt;
    }
    ParsedReply r;
    r.length = f.size();
    r.command = f[4];
    if (r.command == 0x90 && r.length >= 15) {
        r.tag = f[5];
        r.block = f[6];
        r.total = static_cast<std::int32_t>((static_cast<std::uint32_t>(f[7]) << 24) |
                                            (f[8] << 16) | (f[9] << 8) | f[10]);
        if (r.length >= 16) {
            r.records.assign(f.begin() + 11, f.end() - 5);
        }
    } else if (r.command == 0x17 && r.length == 17) {
        r.offset = le32(f, 5);
        r.count = le32(f, 9);
    } else {
        return std::nullopt;
    }
    return r;
}

class HostModel {
public:
    // Sends one command frame, returns the reply frames that came back.
    using Transport = std::function<std::vector<Bytes>(const Bytes& frame)>;

    struct Download {
        bool completed = false;
        std::string capture;
        std::size_t dataBlocks = 0;
        std::size_t lastBlockRequests = 0;
        std::int32_t total = -1;
    };

    explicit HostModel(Transport transport) : transport_(std::move(transport)) {}

    std::uint8_t tag = 0;
    std::uint8_t seq = 0;

    std::vector<ParsedReply> exchange(const Bytes& payload) {
        std::vector<ParsedReply> out;
        for (const Bytes& f : transport_(encodeCommand(payload))) {
            auto r = parseReply(f);
            if (!r) {
                ADD_FAILURE() << "malformed reply of " << f.size() << " bytes";
                continue;
            }
            out.push_back(*r);
        }
        return out;
    }

    Bytes logRequest(std::uint8_t f1, std::uint8_t f2) const { return {0x90, tag, seq, f1, f2}; }

    // The first request of an exchange, resent once when unanswered.
    std::optional<ParsedReply> firstReply() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (auto r = singleLogReply(logRequest(0x00, 0x00))) {
                return r;
            }
        }
        return std::nullopt;
    }

    std::optional<std::int32_t> getSum() {
        auto r = firstReply();
        if (!r) {
            return std::nullopt;
        }
        tag = r->tag;
        return r->total;
    }

    // Like the program's download; stopAfter imitates pressing Stop after that many blocks.
    Download download(std::size_t stopAfter = SIZE_MAX) {
        Download d;
        auto r = firstReply();
        if (!r) {
            return d;
        }
        tag = r->tag;
        d.total = r->total;
        ++seq;
        Bytes next = logRequest(0x00, 0x00);
        for (std::size_t guard = 0; guard < 1'000'000; ++guard) {
            r = singleLogReply(next);
            if (!r) {
                return d;
            }
            tag = r->tag;
            d.total = r->total;
            if (r->length == 15) {
                d.completed = true;
                return d;
            }
            d.capture += recordText(r->records) + "\r\n";
            ++d.dataBlocks;
            const bool last = r->block == seq;
            ++seq;
            d.lastBlockRequests += last ? 1 : 0;
            next = logRequest(0x00, last ? 0x04 : 0x00);
            if (d.dataBlocks == stopAfter) {
                // The next request is already out when Stop is pressed; its reply goes unread.
                exchange(next);
                return d;
            }
        }
        ADD_FAILURE() << "download never ended";
        return d;
    }

    // True when the logger confirmed the erase.
    bool clearLog() {
        auto r = firstReply();
        if (!r) {
            return false;
        }
        tag = r->tag;
        ++seq;
        auto c = singleLogReply(logRequest(0xFF, 0xFF));
        return c && c->length == 15;
    }

private:
    std::optional<ParsedReply> singleLogReply(const Bytes& payload) {
        auto replies = exchange(payload);
        if (replies.empty()) {
            return std::nullopt;
        }
        EXPECT_EQ(replies.size(), 1u) << "one reply per log request";
        if (replies[0].command != 0x90) {
            ADD_FAILURE() << "log request answered with command " << int{replies[0].command};
            return std::nullopt;
        }
        return replies[0];
    }

    Transport transport_;
};

}  // namespace trelvik::sim::testing
