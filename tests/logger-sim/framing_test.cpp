/*
 * Checks the simulator's side of the framing: encoding commands and replies, and cutting a byte
 * stream back into command frames and junk. The decoder tests build streams from valid and damaged
 * frames, feed them whole or in pieces, and compare the events after neighbouring junk has been
 * merged. The decoder keeps unfinished bytes between feeds, so what it reports may come from
 * several reads, and flush is what makes it give up waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crc16.h"
#include "frame_codec.h"

namespace trelvik::sim {
namespace {

using Kind = CommandDecoder::Event::Kind;

TEST(Crc16, CheckValueAndHostExampleFrames) {
    const std::string digits = "123456789";
    EXPECT_EQ(crc16(std::span(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size())),
              0x29B1);

    // The expected bytes are written out rather than computed, and they equal those the program's
    // own framer is tested against, so the two sides cannot drift apart unnoticed.
    EXPECT_EQ(
        encodeCommand(Bytes{0x90, 0x00, 0x00, 0x00, 0x00}),
        (Bytes{0x40, 0x40, 0x00, 0x0D, 0x90, 0x00, 0x00, 0x00, 0x00, 0xD9, 0xB2, 0x0D, 0x0A}));
    EXPECT_EQ(encodeCommand(Bytes{0x17}),
              (Bytes{0x40, 0x40, 0x00, 0x09, 0x17, 0xB6, 0xB6, 0x0D, 0x0A}));
    EXPECT_EQ(encodeCommand(Bytes{}), (Bytes{0x40, 0x40, 0x00, 0x08, 0x76, 0xF9, 0x0D, 0x0A}));
}

// Seven payload bytes and 8 of framing make 15. The check is taken over the first 11, header and
// payload, and is stored high byte first.
TEST(ReplyEncoding, LengthCountsWholeFrameAndCheckCoversHeaderAndPayload) {
    const Bytes payload{0x90, 0x5A, 0x01, 0x00, 0x00, 0x00, 0x07};
    const Bytes f = encodeReply(payload);
    ASSERT_EQ(f.size(), 15u);
    EXPECT_EQ(f[0], 0x24);
    EXPECT_EQ(f[1], 0x24);
    EXPECT_EQ((f[2] << 8) | f[3], 15);
    EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 11), payload);
    EXPECT_EQ((f[11] << 8) | f[12], crc16(std::span(f).first(11)));
    EXPECT_EQ(f[13], 0x0D);
    EXPECT_EQ(f[14], 0x0A);
}

// An event without its times, so that streams cut differently can be compared by kind and bytes
// alone.
struct Seen {
    Kind kind;
    Bytes bytes;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Seen. It prints sizes to keep failure messages short.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << (s.kind == Kind::Frame ? "Frame[" : "Junk[") << s.bytes.size() << "]";
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Consecutive junk is merged, since where it is cut depends on how the bytes were read.
std::vector<Seen> normalise(const std::vector<CommandDecoder::Event>& events) {
    std::vector<Seen> out;
    for (const auto& e : events) {
        // Frames are never joined, even back to back, so a lost or doubled frame still changes the
        // result.
        if (e.kind == Kind::Junk && !out.empty() && out.back().kind == Kind::Junk) {
            out.back().bytes.insert(out.back().bytes.end(), e.bytes.begin(), e.bytes.end());
        } else {
            out.push_back({e.kind, e.bytes});
        }
    }
    return out;
}

// Cuts are offsets into the stream in ascending order, none past its end; two equal ones feed an
// empty piece. There is no flush, so bytes the decoder still holds at the end are missing from the
// result.
std::vector<Seen> decodeInPieces(const Bytes& stream, const std::vector<std::size_t>& cuts) {
    CommandDecoder dec;
    std::vector<CommandDecoder::Event> events;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        dec.feed(std::span(stream).subspan(from, cut - from), 0, events);
        from = cut;
    }
    dec.feed(std::span(stream).subspan(from), 0, events);
    return normalise(events);
}

// 13 bytes: the check is at indexes 9 and 10 and the closing 0D 0A at 11 and 12. The damaged
// copies below rely on these places.
const Bytes kRead = encodeCommand(Bytes{0x90, 0x5A, 0x07, 0x00, 0x00});
const Bytes kTest = encodeCommand(Bytes{0x17});

// Takes the frame by value, so the shared constant it is given stays intact. The index must lie
// inside the frame.
Bytes withByte(Bytes f, std::size_t i, std::uint8_t v) {
    f[i] = v;
    return f;
}

struct DecodeCase {
    const char* name;
    Bytes stream;
    std::vector<Seen> expected;
};

TEST(CommandDecoder, AcceptsValidFramesAndRejectsBadOnesThenResyncs) {
    // One flipped bit in the high check byte.
    const Bytes badCrc = withByte(kRead, 9, static_cast<std::uint8_t>(kRead[9] ^ 0x01));
    const Bytes badTrailer = withByte(kRead, 12, 0x0D);
    // A length of 5 is less than the 8 bytes that even an empty command takes.
    const Bytes shortLength = withByte(kRead, 3, 0x05);
    const Bytes hugeLength = withByte(withByte(kRead, 2, 0x08), 3, 0x03);  // 2051
    // Claims one byte more than it has: the next frame's first byte lands where LF should be.
    const Bytes longLength = withByte(kRead, 3, 0x0E);
    // Holds a reply's mark, a frame's ending and a 40 without its partner, none of which may start
    // a command.
    const Bytes noise{0x00, 0x24, 0x24, 0x0D, 0x0A, 0x40, 0x41, 0xFF};

    // Each damaged frame must come out whole as junk, with the good frame behind it untouched. In
    // the case of the length one too long, skipping the claimed 14 bytes would swallow the first
    // 40 of kTest, so the decoder has to search again inside what it rejected.
    const std::vector<DecodeCase> cases = {
        {"two frames back to back",
         cat({kRead, kTest}),
         {{Kind::Frame, kRead}, {Kind::Frame, kTest}}},
        {"bad CRC", cat({badCrc, kTest}), {{Kind::Junk, badCrc}, {Kind::Frame, kTest}}},
        {"bad trailer", cat({badTrailer, kTest}), {{Kind::Junk, badTrailer}, {Kind::Frame, kTest}}},
        {"length below minimum",
         cat({shortLength, kTest}),
         {{Kind::Junk, shortLength}, {Kind::Frame, kTest}}},
        {"length beyond any command",
         cat({hugeLength, kTest}),
         {{Kind::Junk, hugeLength}, {Kind::Frame, kTest}}},
        {"length one too long",
         cat({longLength, kTest}),
         {{Kind::Junk, longLength}, {Kind::Frame, kTest}}},
        {"garbage in front", cat({noise, kRead}), {{Kind::Junk, noise}, {Kind::Frame, kRead}}},
        {"extra 40 in front",
         cat({Bytes{0x40}, kRead}),
         {{Kind::Junk, Bytes{0x40}}, {Kind::Frame, kRead}}},
        {"good, garbled, good",
         cat({kTest, badCrc, kRead}),
         {{Kind::Frame, kTest}, {Kind::Junk, badCrc}, {Kind::Frame, kRead}}},
        {"payload bytes that look like framing",
         encodeCommand(Bytes{0x40, 0x40, 0x0D, 0x0A, 0x00}),
         {{Kind::Frame, encodeCommand(Bytes{0x40, 0x40, 0x0D, 0x0A, 0x00})}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeInPieces(c.stream, {}), c.expected) << c.name;
    }
}

TEST(CommandDecoder, SameResultWhateverTheReadBoundaries) {
    const Bytes noise{0x13, 0x40, 0x24, 0x40};
    // The noise ends in 40, which forms a false pair with the first byte of kRead; the length
    // after it would read 40 00, or 16384. The later 40 40 FF takes the next frame's 40 as its low
    // length byte. Both times the true frame begins inside the false one.
    const Bytes stream = cat({noise, kRead, kTest, Bytes{0x40, 0x40, 0xFF}, kRead});
    const std::vector<Seen> whole = decodeInPieces(stream, {});
    ASSERT_EQ(whole.size(), 5u);
    EXPECT_EQ(whole[1], (Seen{Kind::Frame, kRead}));
    EXPECT_EQ(whole[2], (Seen{Kind::Frame, kTest}));
    EXPECT_EQ(whole[3], (Seen{Kind::Junk, Bytes{0x40, 0x40, 0xFF}}));

    // Tries each choice of two cuts in the 42 bytes, 861 in all, including equal ones, where the
    // middle read is empty.
    for (std::size_t a = 1; a < stream.size(); ++a) {
        for (std::size_t b = a; b < stream.size(); ++b) {
            ASSERT_EQ(decodeInPieces(stream, {a, b}), whole) << "cuts at " << a << ", " << b;
        }
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < stream.size(); ++i) {
        everyByte.push_back(i);
    }
    EXPECT_EQ(decodeInPieces(stream, everyByte), whole);
}

TEST(CommandDecoder, HoldsUnfinishedFrameUntilFlushedAndTimesItsBytes) {
    CommandDecoder dec;
    std::vector<CommandDecoder::Event> events;
    // Six of 13 bytes hold the length but not the end, so no event may come yet. The finished
    // frame then carries the time of the read that brought its first byte, 100, and of the one
    // that brought its last, 250.
    dec.feed(std::span(kRead).first(6), 100, events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(dec.hasPartial());
    dec.feed(std::span(kRead).subspan(6), 250, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, kRead);
    EXPECT_EQ(events[0].tFirst, 100);
    EXPECT_EQ(events[0].tLast, 250);
    EXPECT_FALSE(dec.hasPartial());

    // An abandoned fragment with a whole frame behind its first byte.
    events.clear();
    // The fragment claims 01 00, or 256 bytes, and just 13 are there, so the decoder goes on
    // waiting and the complete kTest is held back with it.
    const Bytes stuck = cat({Bytes{0x40, 0x40, 0x01, 0x00}, kTest});
    dec.feed(stuck, 300, events);
    EXPECT_TRUE(events.empty());
    // Flushing gives up the fragment but searches the held bytes again, so kTest comes out as a
    // frame and not as part of the junk.
    dec.flush(events);
    EXPECT_EQ(normalise(events), (std::vector<Seen>{{Kind::Junk, Bytes{0x40, 0x40, 0x01, 0x00}},
                                                    {Kind::Frame, kTest}}));
    EXPECT_FALSE(dec.hasPartial());
}

}  // namespace
}  // namespace trelvik::sim
