// Command frames out, reply frames in: byte-exact framing and the reply search.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "COM/command_frame.h"
#include "COM/crc16.h"
#include "COM/reply_frame.h"
#include "support/fake_host.h"
#include "support/reply_builder.h"

namespace {

// Chains CrcStep over the text from the register value 0xFFFF. The cast keeps a char above 0x7F
// from being sign-extended where char is signed.
uint16_t Crc(const std::string& text) {
    uint16_t crc = 0xFFFF;
    for (char c : text) {
        crc = com::CrcStep(crc, static_cast<uint8_t>(c));
    }
    return crc;
}

TEST(Crc16, CheckValueOfTheNineDigits) {
    EXPECT_EQ(Crc("123456789"), 0x29B1);
}

// The bytes are the header, the length 00 09 and the payload 17 of the test command. The last
// value, 0xB6B6, is what that frame carries as check bytes, so the check covers header, length and
// payload, but not itself or the closing 0D 0A.
TEST(Crc16, RunningValuesWhileTheTestFrameIsBuilt) {
    const uint16_t expected[] = {0xA934, 0x5807, 0xDCFD, 0x66D8, 0xB6B6};
    const uint8_t bytes[] = {0x40, 0x40, 0x00, 0x09, 0x17};
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < std::size(bytes); ++i) {
        crc = com::CrcStep(crc, bytes[i]);
        EXPECT_EQ(crc, expected[i]) << "after byte " << i;
    }
}

TEST(Crc16, AgreesWithTheShiftRegisterForEveryByteFromEveryRegister) {
    // Steps of 0x0101 give the 256 registers whose two bytes are equal, from 0x0000 to 0xFFFF, so
    // both halves take each byte value. The counter is 32 bits wide because a 16-bit one would
    // wrap and never pass 0xFFFF.
    for (uint32_t reg = 0; reg <= 0xFFFF; reg += 0x0101) {
        for (uint32_t value = 0; value < 256; ++value) {
            // The bitwise reference: the byte enters at the top of the register, then eight left
            // shifts follow, and each 1 shifted out brings in the polynomial 0x1021.
            uint16_t expected = static_cast<uint16_t>(reg ^ (value << 8));
            for (int bit = 0; bit < 8; ++bit) {
                expected = (expected & 0x8000) ? static_cast<uint16_t>((expected << 1) ^ 0x1021)
                                               : static_cast<uint16_t>(expected << 1);
            }
            ASSERT_EQ(com::CrcStep(static_cast<uint16_t>(reg), static_cast<uint8_t>(value)),
                      expected);
        }
    }
}

// Payload and frame are hex text. The name becomes part of the test's name, so it keeps to
// letters, digits and underscores, as GoogleTest requires.
struct FrameCase {
    const char* name;
    const char* payload;
    const char* frame;
};

class WorkedFrames : public testing::TestWithParam<FrameCase> {};

// Counting the writes matters as much as the bytes: a frame sent in two parts would fail here even
// if its bytes were right.
TEST_P(WorkedFrames, PayloadGivesExactlyTheFrameInOneWrite) {
    FakeHost host;
    com::TCommandFramer framer(host);
    framer.SendCommand(Hex(GetParam().payload));
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(ToHex(host.writes[0]), GetParam().frame);
}

// The length field counts the whole frame, which is the payload plus 8: five bytes give 0x0D, nine
// give 0x11 and none gives 0x08.
INSTANTIATE_TEST_SUITE_P(
    Frames, WorkedFrames,
    testing::Values(FrameCase{"ReadRequest_90_00_00_00_00", "90 00 00 00 00",
                              "40 40 00 0D 90 00 00 00 00 D9 B2 0D 0A"},
                    FrameCase{"TestCommand_17", "17", "40 40 00 09 17 B6 B6 0D 0A"},
                    FrameCase{"EmptyPayload", "", "40 40 00 08 76 F9 0D 0A"},
                    FrameCase{"Digits_31_to_39", "31 32 33 34 35 36 37 38 39",
                              "40 40 00 11 31 32 33 34 35 36 37 38 39 65 8C 0D 0A"},
                    FrameCase{"MarkerBytesPassUnescaped_40_0D_0A", "40 0D 0A",
                              "40 40 00 0B 40 0D 0A 92 96 0D 0A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandFrame, MarkerBytesMatchTheReferenceCrc) {
    // Guards the fifth row above against a hand-made expectation.
    EXPECT_EQ(ToHex(CommandFrame(Hex("40 0D 0A"))), "40 40 00 0B 40 0D 0A 92 96 0D 0A");
}

// 2042 payload bytes and 8 of framing make 2050, or 0x0802, which the two length bytes show high
// byte first. The payload counts up and wraps after 255, so a shifted or dropped stretch would
// show in the comparison.
TEST(CommandFrame, LargestPayloadFillsTxFrameExactly) {
    FakeHost host;
    com::TCommandFramer framer(host);
    Bytes payload(2042);
    std::iota(payload.begin(), payload.end(), uint8_t{0});
    framer.SendCommand(payload);
    ASSERT_EQ(host.writes.size(), 1u);
    const Bytes& frame = host.writes[0];
    ASSERT_EQ(frame.size(), 2050u);
    EXPECT_EQ(frame[2], 0x08);
    EXPECT_EQ(frame[3], 0x02);
    EXPECT_EQ(frame, CommandFrame(payload));
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), framer.TxFrame.begin()));
}

// One byte over the largest payload. TxFrame still begins with zero, so the refusal comes before
// the header is put into the buffer.
TEST(CommandFrame, OversizedPayloadIsRefusedAndNothingWritten) {
    FakeHost host;
    com::TCommandFramer framer(host);
    framer.SendCommand(Bytes(2043, 0x55));
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(framer.TxFrame[0], 0x00);
}

// The first frame puts 0x77 at indexes 4 to 103. The second takes indexes 0 to 8, so index 9 still
// holds the first one's payload, and the length of the write alone keeps it off the line.
TEST(CommandFrame, ShortFrameAfterALongOneWritesOnlyItsOwnBytes) {
    FakeHost host;
    com::TCommandFramer framer(host);
    framer.SendCommand(Bytes(100, 0x77));
    framer.SendCommand(Hex("17"));
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(ToHex(host.writes[1]), "40 40 00 09 17 B6 B6 0D 0A");
    EXPECT_EQ(framer.TxFrame[9], 0x77) << "leftovers stay in the buffer, unsent";
}

// FindReply over a chunk given in hex, plus optional leftovers from a longer earlier chunk.
struct FindCase {
    const char* name;
    std::string chunk;
    // Index just past the 24 24 pair, where the length field starts, or 0 when no reply is found.
    // A pair at index 0 gives 2, so 0 cannot be mistaken for a hit.
    uint16_t expected;
    std::string earlier = "";
};

// The row ArbitraryCheckBytes has the same header and payload with FF 00 in place of 5A A5, and
// both are found: FindReply does not judge the check bytes.
std::string Frame9 = "24 24 00 09 17 5A A5 0D 0A";

class FindReplyTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindReplyTable, Result) {
    com::TReplyBuffer rx;
    // The earlier chunk goes in first, so that its tail lies in the buffer behind the bytes of the
    // chunk under test.
    if (!GetParam().earlier.empty()) {
        const Bytes earlier = Hex(GetParam().earlier);
        rx.Fill(earlier.data(), earlier.size());
    }
    const Bytes chunk = Hex(GetParam().chunk);
    rx.Fill(chunk.data(), chunk.size());
    EXPECT_EQ(rx.FindReply(0), GetParam().expected);
}

// Leaves a space after the last byte too, so more hex text can be appended directly.
std::string Repeat(const std::string& hexByte, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += hexByte + " ";
    }
    return text;
}

// The first pair decides. In StrayPairBeforeFrame its length reads 01 24, or 292, more than the
// chunk holds, and the result is 0 although a whole frame follows. In LengthWrapsPast65535 the
// pair is at index 5 and the length is 65533: their sum, 65538, would wrap to 2 in 16 bits, and
// the 0D 0A at the front would then pass as the frame's end.
INSTANTIATE_TEST_SUITE_P(
    Chunks, FindReplyTable,
    testing::Values(FindCase{"ShortChunk_8Bytes", "24 24 00 08 17 0D 0A 00", 0},
                    FindCase{"FrameAtIndex0", Frame9, 2},
                    FindCase{"FrameAfterThreeBytesWithout24", "11 22 33 " + Frame9, 5},
                    FindCase{"ArbitraryCheckBytes", "24 24 00 09 17 FF 00 0D 0A", 2},
                    FindCase{"FrameFollowedBySecondFrame", Frame9 + " " + Frame9, 2},
                    FindCase{"FrameFollowedByGarbage", Frame9 + " 24 24 FF FF", 2},
                    FindCase{"StrayPairBeforeFrame", "24 24 01 " + Frame9, 0},
                    FindCase{"Single24BeforeFrame", "24 24 24 00 09 17 01 02 0D 0A", 0},
                    FindCase{"Length8", "24 24 00 08 17 01 0D 0A 00", 0},
                    FindCase{"Length0", "24 24 00 00 17 01 02 0D 0A", 0},
                    FindCase{"LengthBeyondChunk", "24 24 00 0A 17 01 02 0D 0A", 0},
                    FindCase{"LengthWrapsPast65535",
                             "0D 0A 00 00 00 24 24 FF FD " + Repeat("00", 9) + "0D 0A", 0},
                    FindCase{"LastByteNot0A", "24 24 00 09 17 01 02 0D 0B", 0},
                    FindCase{"ByteBeforeLastNot0D", "24 24 00 09 17 01 02 0C 0A", 0},
                    FindCase{"PairWithinLastFourBytes", "00 00 00 00 00 00 24 24 00 09", 0},
                    FindCase{"LeftoversBeyondRxCountIgnored",
                             "00 00 00 00 00 00 00 00 00 24 24 00 09", 0,
                             "00 00 00 00 00 00 00 00 00 24 24 00 09 17 01 02 0D 0A"},
                    FindCase{"LeftoversCannotCompleteAFrame", "24 24 00 0B 17 01 02 03 04", 0,
                             "24 24 00 0B 17 01 02 03 04 0D 0A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyBuffer, FrameEndingAtTheLastOfTheBuffers2052BytesIsFound) {
    // Four bytes ahead of the largest frame a chunk can bring: all 2052 bytes are kept.
    Bytes payload(7 + 2032 + 1, 'r');
    std::copy_n(Hex("90 01 02 00 00 00 07").begin(), 7, payload.begin());
    const Bytes frame = ReplyFrame(payload);
    ASSERT_EQ(frame.size(), 2048u);
    // The filler 0x11 holds no 24, so the frame's own pair at index 4 is the first one met and the
    // result is 6.
    Bytes chunk(4 + frame.size(), 0x11);
    std::copy(frame.begin(), frame.end(), chunk.begin() + 4);
    com::TReplyBuffer rx;
    rx.Fill(chunk.data(), chunk.size());
    EXPECT_EQ(rx.RxCount, 2052);
    EXPECT_EQ(rx.FindReply(0), 6);
    chunk.insert(chunk.begin(), 0x55);  // one byte more: the frame's LF falls outside
    rx.Fill(chunk.data(), chunk.size());
    EXPECT_EQ(rx.RxCount, 2052);
    EXPECT_EQ(rx.FindReply(0), 0);
}

TEST(ReplyBuffer, ChunkLongerThanTheBufferIsCutToIt) {
    // No serial layer here delivers more than 2048 bytes; if one did, nothing may be copied
    // past the buffer, and only the bytes that fit are judged.
    Bytes chunk(5000, 0x00);
    // The 15-byte frame at index 100 lies well inside the part that is kept, so the cut must not
    // disturb the search: 100 plus the pair gives 102.
    const Bytes frame = ReplyFrame(Hex("90 01 02 00 00 00 07"));
    std::copy(frame.begin(), frame.end(), chunk.begin() + 100);
    com::TReplyBuffer rx;
    rx.Fill(chunk.data(), chunk.size());
    EXPECT_EQ(rx.RxCount, 2052);
    EXPECT_EQ(rx.FindReply(0), 102);
}

// From index 5 of nine bytes just four remain, too few for a frame. 0xFFFF checks that a start far
// outside the chunk is refused as well, where 16-bit index sums would wrap round to the front.
TEST(ReplyBuffer, StartPositionBeyondTheLastPairIsRefused) {
    const Bytes chunk = Hex(Frame9);
    com::TReplyBuffer rx;
    rx.Fill(chunk.data(), chunk.size());
    EXPECT_EQ(rx.FindReply(5), 0);
    EXPECT_EQ(rx.FindReply(0xFFFF), 0);
}

}  // namespace
