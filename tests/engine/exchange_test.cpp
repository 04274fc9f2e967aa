// The exchange state machine, driven tick by tick against a fake port and transcript.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "COM/exchange.h"
#include "support/fake_host.h"
#include "support/reply_builder.h"

namespace {

using namespace com;

// Walks the exchange through its states with hand-made replies and counted ticks, and checks after
// each step what went to the port, what is shown and which state it is in. A command moves Idle to
// RequestSent; an unanswered request is repeated once and then given up with "Error!"; the first
// log reply leads on to the download, the clear request or back to Idle. The tag, the counter and
// the total live on in the exchange between commands. Tests of ignored input compare a Snapshot
// from before with one from after, so that any side effect shows.
class Exchange : public testing::Test {
protected:
    void Feed(const Bytes& chunk) { x.HandleReply(chunk.data(), chunk.size()); }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            x.ReplyTick();
        }
    }
    // Everything a user or the logger could notice, plus the machine's own variables.
    struct Snapshot {
        TLinkState state;
        uint16_t timer;
        uint8_t pendingOp, tag, seq, lastBlock;
        int32_t total;
        std::string edit1, caption;
        // Only the counts are kept: enough to notice an added line or request.
        size_t memoLines, writes;
        // Compares member by member, so a field added here is covered at once, provided Snap fills
        // it.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Snap() const {
        // Filled by position, so this order must match that of the members in Snapshot.
        return {x.LinkState,  x.ReplyTimer,     x.PendingOp,       x.ReplyTag,
                x.BlockSeq,   x.LastBlock,      x.ReportedTotal,   host.edit1,
                host.caption, host.memo.size(), host.writes.size()};
    }

    FakeHost host;
    // Holds a reference to `host`, which must therefore be declared first.
    TExchange x{host};
};

TEST_F(Exchange, NoReplyAtAllResendsAtTick12AndGivesErrorAtTick42) {
    x.StartDownload();
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(ToHex(host.writes[0]), "40 40 00 0D 90 00 00 00 00 D9 B2 0D 0A");
    EXPECT_EQ(host.caption, "Stop");
    EXPECT_EQ(host.edit1, "...");
    // The timer starts at 12, so 11 ticks leave one to go and nothing has been sent yet.
    Tick(11);
    EXPECT_EQ(host.writes.size(), 1u);
    Tick();
    ASSERT_EQ(host.writes.size(), 2u) << "the resend goes out at tick 12";
    // The repeat is the same frame byte for byte: the counter moves only with a reply.
    EXPECT_EQ(host.writes[1], host.writes[0]);
    EXPECT_EQ(x.LinkState, RequestResent);
    // The repeat loads the timer with 30: 12 + 29 = 41 ticks have passed here, and the next one
    // gives up at 42.
    Tick(29);
    EXPECT_EQ(host.edit1, "...");
    Tick();
    EXPECT_EQ(host.edit1, "Error!") << "at tick 42";
    EXPECT_EQ(host.caption, "Start");
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(x.ReplyTimer, 0);
    // The timer is at 0 now, so further ticks must neither repeat the request nor report again.
    Tick(100);
    EXPECT_EQ(host.writes.size(), 2u);
}

TEST_F(Exchange, GetSumErrorAlsoPutsStartBackDuringADownload) {
    x.StartDownload();
    Feed(ShortReply(1, 50, 10));
    ASSERT_EQ(host.caption, "Stop");
    // Takes over from the download while the caption still says "Stop"; without the reset at the
    // error it would stay so with nothing running.
    x.AskTotal();
    Tick(42);
    EXPECT_EQ(host.edit1, "Error!");
    EXPECT_EQ(host.caption, "Start");
}

struct TotalCase {
    const char* name;
    // Unsigned as it travels in the reply; shown as signed, so 0xFFFFFFFE, which is 2^32 - 2,
    // reads "-2".
    uint32_t total;
    const char* shown;
};

class GetSumTotals : public Exchange, public testing::WithParamInterface<TotalCase> {};

TEST_P(GetSumTotals, ShownInDecimalAsSigned32Bit) {
    x.AskTotal();
    Feed(ShortReply(0x5A, 3, GetParam().total));
    EXPECT_EQ(host.edit1, GetParam().shown);
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(x.ReplyTimer, 0);
    EXPECT_EQ(x.ReplyTag, 0x5A);
    EXPECT_EQ(x.LastBlock, 3);
    // Asking for the total is done after one reply, unlike a download or a clearing, which send a
    // second request at this point.
    EXPECT_EQ(host.writes.size(), 1u) << "nothing more is sent";
    EXPECT_TRUE(host.memo.empty());
}

INSTANTIATE_TEST_SUITE_P(Totals, GetSumTotals,
                         testing::Values(TotalCase{"Zero", 0, "0"},
                                         TotalCase{"BigEndian_00_01_E2_40", 123456, "123456"},
                                         TotalCase{"FF_FF_FF_FE", 0xFFFFFFFE, "-2"},
                                         TotalCase{"80_00_00_00", 0x80000000, "-2147483648"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, GetSumAnsweredAfterTheResendStillCounts) {
    x.AskTotal();
    // The repeat has gone out at this tick, so the reply is taken in RequestResent rather than
    // RequestSent.
    Tick(12);
    Feed(ShortReply(1, 0, 42));
    EXPECT_EQ(host.edit1, "42");
    EXPECT_EQ(x.LinkState, Idle);
}

TEST_F(Exchange, ReplyFillingAll2052BytesOfTheReceiveBufferIsTaken) {
    // Four stray bytes, then a 2048-byte log reply that ends on the buffer's last byte.
    const Bytes reply = DataReply(0x21, 3, 4321, std::string(2048 - 16, 'r'));
    // A data reply without records is 16 bytes long, so 2032 record bytes make it 2048; with the
    // four stray bytes in front the chunk is 2052.
    ASSERT_EQ(reply.size(), 2048u);
    Bytes chunk(4 + reply.size(), 0x11);
    std::copy(reply.begin(), reply.end(), chunk.begin() + 4);
    x.AskTotal();
    Feed(chunk);
    EXPECT_EQ(host.edit1, "4321");
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(x.ReplyTag, 0x21);
}

TEST_F(Exchange, LogReplyOfLength14IsIgnoredAndTheTimerRunsOn) {
    x.AskTotal();
    Tick(5);
    const Snapshot before = Snap();
    Feed(ReplyFrame(Hex("90 01 02 00 00 00")));  // L = 14
    EXPECT_EQ(Snap(), before);
    // 5 + 7 = 12 ticks since the press. Had the ignored reply reloaded the timer, the repeat would
    // come later.
    Tick(7);
    EXPECT_EQ(host.writes.size(), 2u) << "the resend still follows 12 ticks after the press";
}

TEST_F(Exchange, RepliesTheFirstRequestRefuses) {
    x.AskTotal();
    const Snapshot before = Snap();
    // Kept in a variable because the third chunk is this reply without its last byte; the whole
    // reply would be accepted.
    const Bytes reply = ShortReply(1, 2, 5);
    for (const Bytes& chunk : {TestReply(1, 2), ReplyFrame(Hex("91 01 02 00 00 00 05")),
                               Bytes(reply.begin(), reply.end() - 1),
                               Hex("24 24 24 00 0F 90 01 02 00 00 00 05 00 00 0D 0A")}) {
        Feed(chunk);
        // The snapshot includes the timer, so a refused reply must not lengthen the wait either.
        EXPECT_EQ(Snap(), before) << ToHex(chunk);
    }
}

TEST_F(Exchange, ClearLogAnsweredYesErasesAfterTheFirstReply) {
    x.BlockSeq = 7;
    x.EraseLog();
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0], RequestFrame(0, 7));
    EXPECT_EQ(host.edit1, "...");
    // This first reply has two effects: it shows the total, and it sets off the clear request with
    // the reply's tag 0x33 and the counter raised from 7 to 8.
    Feed(ShortReply(0x33, 9, 1500));
    EXPECT_EQ(host.edit1, "1500");
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[1], RequestFrame(0x33, 8, 0xFF, 0xFF));
    EXPECT_EQ(x.LinkState, ClearLogSent);
    EXPECT_EQ(x.ReplyTimer, 30);

    const Snapshot waiting = Snap();
    // While waiting for the confirmation, a log reply of length 16 is passed over and only one of
    // length 15 counts.
    Feed(DataReply(0x33, 9, 0, ""));  // L = 16
    EXPECT_EQ(Snap(), waiting);
    // Tag 0x44 and total 0 differ from the values already held, so the checks below would notice
    // if they were taken over.
    Feed(ShortReply(0x44, 1, 0));  // L = 15
    ASSERT_EQ(host.memo.size(), 1u);
    EXPECT_EQ(host.memo[0], "Clear Track Log Ok!");
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(x.ReplyTimer, 0);
    EXPECT_EQ(x.ReplyTag, 0x33) << "the confirmation's fields are not taken";
    EXPECT_EQ(host.edit1, "1500");
}

TEST_F(Exchange, StopWhileRequestSentSendsNothingAndALateReplyIsIgnored) {
    x.StartDownload();
    x.StopDownload();
    EXPECT_EQ(host.caption, "Start");
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(x.ReplyTimer, 0);
    EXPECT_EQ(host.writes.size(), 1u);
    const Snapshot stopped = Snap();
    Feed(ShortReply(1, 2, 3));
    // More than the 42 ticks after which an unanswered request would report an error.
    Tick(50);
    EXPECT_EQ(Snap(), stopped);
}

TEST_F(Exchange, StartPressedInAnyStateBeginsAnew) {
    x.Test();
    EXPECT_EQ(x.LinkState, TestSent);
    x.StartDownload();
    EXPECT_EQ(x.LinkState, RequestSent);
    // The timer of the test is replaced by that of a first request, and nothing of the test is
    // left pending.
    EXPECT_EQ(x.ReplyTimer, 12);
    EXPECT_EQ(x.PendingOp, 0);
    EXPECT_EQ(host.writes.back(), RequestFrame(0, 0));
}

TEST_F(Exchange, GetSumDuringADownloadTakesTheNextLogReplyAsItsFirst) {
    x.StartDownload();
    Feed(ShortReply(1, 50, 10));
    ASSERT_EQ(x.LinkState, Downloading);
    x.AskTotal();
    EXPECT_EQ(x.LinkState, RequestSent);
    // AskTotal sends the current counter without moving it, so this frame repeats the 1 of the
    // download's last request.
    EXPECT_EQ(host.writes.back(), RequestFrame(1, 1)) << "the counter where the download left it";
    // A block still on its way from the download is indistinguishable from the answer: its total
    // 99 is taken and its records are dropped.
    Feed(DataReply(1, 2, 99, "late block"));
    EXPECT_EQ(host.edit1, "99");
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(host.memo.size(), 1u) << "the start line only: no records, no end line";
    EXPECT_EQ(host.caption, "Stop");
    x.StopDownload();
    EXPECT_EQ(host.caption, "Start");
    EXPECT_EQ(host.writes.size(), 3u) << "that press only restores Start";
}

TEST_F(Exchange, TestRepliesBeforeTheTimeOutEachAddALine) {
    x.Test();
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(ToHex(host.writes[0]), "40 40 00 09 17 B6 B6 0D 0A");
    Feed(TestReply(1000, 7));
    // A test waits 12 ticks in all, and the first reply has not restarted the count: one more tick
    // below ends it.
    Tick(11);
    Feed(TestReply(0xFFFFFFFF, 0x01020304));
    ASSERT_EQ(host.memo.size(), 2u);
    EXPECT_EQ(host.memo[0], "Offset:1000||Count:7");
    EXPECT_EQ(host.memo[1], "Offset:-1||Count:16909060");
    Tick();
    EXPECT_EQ(x.LinkState, Idle);
    Feed(TestReply(1, 1));
    EXPECT_EQ(host.memo.size(), 2u) << "a reply after the time-out adds nothing";
}

TEST_F(Exchange, TestReplyOfAnyOtherLengthIsIgnored) {
    x.Test();
    // A test reply carries the command byte and two 4-byte numbers, 9 bytes in all; these payloads
    // have 1, 8 and 10.
    for (const char* payload : {"17", "17 01 02 03 04 05 06 07", "17 01 02 03 04 05 06 07 08 09"}) {
        Feed(ReplyFrame(Hex(payload)));
    }
    Feed(ShortReply(1, 1, 1));
    EXPECT_TRUE(host.memo.empty());
    // The ignored replies do not end the test either; it keeps waiting for a proper one.
    EXPECT_EQ(x.LinkState, TestSent);
}

TEST_F(Exchange, QuietTimeOutsInDownloadClearLogAndTest) {
    struct Case {
        const char* name;
        std::function<void()> begin;
        // Ticks counted from the end of `begin`: 30 once a first reply has been taken, 12 for a
        // test.
        int ticks;
    };
    const Case cases[] = {
        {"download",
         [&] {
             x.StartDownload();
             Feed(ShortReply(1, 9, 1));
         },
         30},
        {"clear",
         [&] {
             x.EraseLog();
             Feed(ShortReply(1, 9, 1));
         },
         30},
        {"test", [&] { x.Test(); }, 12},
    };
    // The cases share one exchange, so each must end in Idle before the next begins.
    for (const Case& c : cases) {
        c.begin();
        const size_t writes = host.writes.size();
        // Taken after `begin`, so the checks show that the time-out itself sends nothing and shows
        // no "Error!".
        const std::string edit1 = host.edit1, caption = host.caption;
        Tick(c.ticks - 1);
        EXPECT_NE(x.LinkState, Idle) << c.name;
        Tick();
        EXPECT_EQ(x.LinkState, Idle) << c.name;
        EXPECT_EQ(host.writes.size(), writes) << c.name;
        EXPECT_EQ(host.edit1, edit1) << c.name;
        EXPECT_EQ(host.caption, caption) << c.name;
    }
}

TEST_F(Exchange, ValidLogReplyWhileIdleChangesNothing) {
    const Snapshot before = Snap();
    Feed(ShortReply(9, 9, 9));
    // Neither form of log reply leaves a trace in Idle, not even in the stored tag or total.
    Feed(DataReply(9, 9, 9, "a|b"));
    EXPECT_EQ(Snap(), before);
}

TEST_F(Exchange, BlockSeqWrapsFrom255To0) {
    x.BlockSeq = 255;
    x.ReplyTag = 4;
    x.StartDownload();
    EXPECT_EQ(host.writes.back(), RequestFrame(4, 255));
    Feed(ShortReply(4, 0, 1));
    // The counter is a single byte, so 255 + 1 gives 0 and the next request carries that.
    EXPECT_EQ(x.BlockSeq, 0);
    EXPECT_EQ(host.writes.back(), RequestFrame(4, 0));
}

TEST_F(Exchange, VariablesCarryOverFromOneExchangeToTheNext) {
    x.AskTotal();
    Feed(ShortReply(0x21, 0, 5));
    x.EraseLog();
    Feed(ShortReply(0x22, 0, 5));  // clear request goes out with counter 1
    // The confirmation's tag 0x23 is not stored, which is why the last request still carries 0x22.
    Feed(ShortReply(0x23, 0, 0));
    x.AskTotal();
    // The counter is 1, not 2: the answered AskTotal did not move it, only the step from the first
    // reply to the clear request did.
    EXPECT_EQ(host.writes.back(), RequestFrame(0x22, 1));
}

}  // namespace
