/*
 * Checks how a FaultPlan turns a logger's replies into the items to be sent, each with its bytes,
 * delay, split point and hang-up flag. Each test fills a FaultConfig, passes made-up replies
 * through shape and inspects the items in sending order. A plan keeps counting from one shape call
 * to the next, so the order of the calls decides which reply a numbered fault hits.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fault_plan.h"
#include "host_model.h"

namespace trelvik::sim {
namespace {

// Stand-ins of the right shape; their content does not matter here.
Reply reply(ReplyKind kind) {
    // Seven payload bytes make the 15-byte frame of a short reply. Two more give the 17 bytes that
    // parseReply demands of a test reply, and 21 more give a data reply of 36.
    Bytes p{kind == ReplyKind::Test ? kCmdTest : kCmdLog, 0x5A, 1, 0, 0, 0, 9};
    if (kind == ReplyKind::Test) {
        p.insert(p.end(), 2, 0);
    } else if (kind == ReplyKind::Data) {
        p.insert(p.end(), 21, 'x');
    }
    return {encodeReply(p), kind, "r"};
}

std::vector<Reply> replies(std::initializer_list<ReplyKind> kinds) {
    std::vector<Reply> out;
    for (auto k : kinds) {
        out.push_back(reply(k));
    }
    return out;
}

TEST(FaultPlan, WithoutFaultsRepliesGoOutUnchanged) {
    FaultPlan plan({}, 1);
    const auto items = plan.shape(replies({ReplyKind::Short}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].bytes, reply(ReplyKind::Short).frame);
    EXPECT_EQ(items[0].delayUs, 0);
    EXPECT_EQ(items[0].splitAt, 0u);
    EXPECT_FALSE(items[0].hangUpAfter);
}

TEST(FaultPlan, GarbageSurroundsEveryReplyWithoutAReplyMark) {
    FaultConfig c;
    c.garbageBefore = 300;
    c.garbageAfter = 40;
    c.lateUs = 5000;
    FaultPlan plan(c, 3);
    const auto items = plan.shape(replies({ReplyKind::Short, ReplyKind::Short}));
    ASSERT_EQ(items.size(), 6u);
    // Each reply takes three items: garbage, the reply, garbage. The garbage may hold no 0x24 at
    // all, since one next to a reply's own 24 24 would shift where the pair is seen.
    for (std::size_t i = 0; i < items.size(); i += 3) {
        EXPECT_EQ(items[i].bytes.size(), 300u);
        EXPECT_EQ(std::count(items[i].bytes.begin(), items[i].bytes.end(), 0x24), 0);
        EXPECT_TRUE(testing::parseReply(items[i + 1].bytes).has_value());
        EXPECT_EQ(items[i + 1].delayUs, 0) << "reply follows its garbage at once";
        EXPECT_EQ(items[i + 2].bytes.size(), 40u);
        EXPECT_EQ(std::count(items[i + 2].bytes.begin(), items[i + 2].bytes.end(), 0x24), 0);
    }
    EXPECT_EQ(items[0].delayUs, 5000) << "the wait comes before the garbage";
}

TEST(FaultPlan, StrayPairAlwaysCarriesAnImpossibleLength) {
    for (std::size_t n : {0u, 1u, 3u, 4u, 10u}) {
        FaultConfig c;
        c.garbageBefore = n;
        c.garbagePair = true;
        FaultPlan plan(c, 1);
        const auto items = plan.shape(replies({ReplyKind::Short}));
        ASSERT_EQ(items.size(), 2u);
        // The items are judged joined, as the receiver sees them. With little garbage the length
        // after the pair can reach into the reply: behind a bare pair, the reply's own 24 24 would
        // read as 9252.
        Bytes line = items[0].bytes;
        line.insert(line.end(), items[1].bytes.begin(), items[1].bytes.end());
        ASSERT_GE(line.size(), 4u);
        EXPECT_EQ(line[0], 0x24);
        EXPECT_EQ(line[1], 0x24);
        EXPECT_GT((line[2] << 8) | line[3], static_cast<int>(kMaxReplyFrame)) << n;
    }
}

// The two numbers count differently. splitReply counts all replies, so 3 means the third;
// hangupAfter counts data replies, so 2 also falls on the third reply, the short one not being
// counted.
TEST(FaultPlan, CorruptSplitAndHangUpHitExactlyTheirTargets) {
    FaultConfig c;
    c.corruptCheck = true;
    c.splitReply = 3;
    c.hangupAfter = 2;
    c.garbageAfter = 5;
    FaultPlan plan(c, 1);

    auto first = plan.shape(replies({ReplyKind::Short}));
    ASSERT_EQ(first.size(), 2u);
    const Bytes clean = reply(ReplyKind::Short).frame;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        // The check bytes sit just before the closing 0D 0A, at indexes 11 and 12 of this 15-byte
        // frame. Both are inverted and the rest stays as it was.
        const bool check = i == clean.size() - 4 || i == clean.size() - 3;
        EXPECT_EQ(first[0].bytes[i], check ? clean[i] ^ 0xFF : clean[i]) << i;
    }
    EXPECT_EQ(first[0].splitAt, 0u);

    auto second = plan.shape(replies({ReplyKind::Data}));
    EXPECT_FALSE(second[0].hangUpAfter);
    EXPECT_EQ(second[0].splitAt, 0u);

    auto third = plan.shape(replies({ReplyKind::Data}));
    // Garbage of five bytes is configured to follow each reply, yet the hang-up drops it.
    ASSERT_EQ(third.size(), 1u) << "nothing more after the hang-up point";
    EXPECT_TRUE(third[0].hangUpAfter);
    EXPECT_EQ(third[0].splitAt, third[0].bytes.size() / 2);
    EXPECT_EQ(third[0].splitPauseUs, 200'000);
}

TEST(FaultPlan, SilencesOnlyTheNamedFrames) {
    FaultConfig c;
    c.silentOn = {2, 5};
    FaultPlan plan(c, 1);
    // Frames are numbered from 1.
    for (std::uint64_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(plan.silences(n), n == 2 || n == 5) << n;
    }
}

}  // namespace
}  // namespace trelvik::sim
