// What the exchange tells its driver: which exchange gives which events, in order.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "COM/exchange.h"
#include "platform/exceptions.h"
#include "support/fake_host.h"
#include "support/reply_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace com;

// Checks which events the exchange reports to its listeners and in what order. Each case in a
// table drives an exchange through presses, replies and ticks; an EventLog writes down what it
// hears as short words, and the test compares the list with the expected one. "ended" is reported
// only for a download that has begun, and once for each. The tests at the end cover the list of
// listeners itself: one slot set by SetEvents, beside others that are added and removed, even
// while an event is being told.
const char* EndName(TDownloadEnd why) {
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // at a newly added one.
    switch (why) {
        case TDownloadEnd::EndLine:
            return "EndLine";
        case TDownloadEnd::Stop:
            return "Stop";
        case TDownloadEnd::Silence:
            return "Silence";
        case TDownloadEnd::FileError:
            return "FileError";
        case TDownloadEnd::OtherCommand:
            return "OtherCommand";
    }
    // Reached only by a value that is none of the enumerators above; leaving a non-void function
    // without a return would be undefined.
    return "?";
}

// Writes each event as one short word, so that a table can hold the expected sequence.
class EventLog : public IExchangeEvents {
public:
    void DownloadBegan() override { events.push_back("began"); }
    void BlockCame(std::string_view text, size_t recordBytes) override {
        // The number counts the record bytes as received, the text is the converted one: "A|B" is
        // 3 bytes but 4 characters with its CR LF. The view is copied, as the log is read long
        // after the call.
        events.push_back("block " + std::to_string(recordBytes) + " " + std::string(text));
    }
    void TotalChanged(int32_t total) override {
        events.push_back("total " + std::to_string(total));
    }
    void DownloadEnded(TDownloadEnd why) override {
        events.push_back(std::string("ended ") + EndName(why));
    }
    void NoAnswer() override { events.push_back("no answer"); }
    void LogErased() override { events.push_back("erased"); }
    void TestReply(int32_t offset, int32_t count) override {
        events.push_back("test " + std::to_string(offset) + " " + std::to_string(count));
    }

    std::vector<std::string> events;
};

struct Driver {
    FakeHost host;
    // Bound to `host` by reference, so `host` has to stay declared before it.
    TExchange x{host};
    TempDir dir;

    void Feed(const Bytes& chunk) { x.HandleReply(chunk.data(), chunk.size()); }
    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            x.ReplyTick();
        }
    }
    // "Start", answered by the first reply: the download begins.
    void Begin(uint32_t total = 100) {
        x.StartDownload();
        // The reply reports the total first and then the beginning, hence "total 100", "began" at
        // the head of most download cases.
        Feed(ShortReply(0x5A, 1, total));
    }
};

struct EventCase {
    const char* name;
    std::function<void(Driver&)> exchange;
    std::vector<std::string> events;
};

// Found by GoogleTest through the namespace of the type; it prints the case name, where the
// default would print the bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class Events : public testing::TestWithParam<EventCase> {};

TEST_P(Events, ExchangeGivesTheseEventsInOrder) {
    Driver d;
    EventLog log;
    // One listener goes into the SetEvents slot and the other onto the list, so the comparison at
    // the end covers both ways in.
    d.x.SetEvents(&log);
    // Any number listen: a second one sees the same sequence.
    EventLog second;
    d.x.Listeners().Add(second);
    GetParam().exchange(d);
    EXPECT_EQ(log.events, GetParam().events);
    EXPECT_EQ(second.events, log.events);
}

// Replies in the download cases mostly repeat the total 100 that Begin has set. A total is
// reported only when it changes, so they add no second "total" event.
const EventCase kEventCases[] = {
    {"FullDownload_TwoBlocksThenShortReply",
     [](Driver& d) {
         d.Begin();
         d.Feed(DataReply(0x5A, 0, 100, "A|B"));
         d.Feed(DataReply(0x5A, 1, 100, "C"));
         d.Feed(ShortReply(0x5A, 1, 100));
         // A hundred ticks after the end would bring out a timer left running, which would add
         // "ended Silence".
         d.Tick(100);
     },
     {"total 100", "began", "block 3 A\r\nB", "block 1 C", "ended EndLine"}},
    {"EmptyBlockStillCounts",
     [](Driver& d) {
         d.Begin();
         // Expect a trailing space in "block 0 ": the text after it is empty.
         d.Feed(DataReply(0x5A, 0, 100, ""));
     },
     {"total 100", "began", "block 0 "}},
    {"StopMidDownload_LateReplyIgnored",
     [](Driver& d) {
         d.Begin();
         d.Feed(DataReply(0x5A, 0, 100, "A"));
         d.x.StopDownload();
         d.Feed(DataReply(0x5A, 1, 100, "late"));
         d.Tick(100);
     },
     {"total 100", "began", "block 1 A", "ended Stop"}},
    {"StopBeforeTheFirstReply_NothingBegan",
     [](Driver& d) {
         d.x.StartDownload();
         // The download counts as begun only with its first reply, so stopping earlier gives
         // neither "began" nor "ended".
         d.x.StopDownload();
         d.Tick(100);
     },
     {}},
    {"SilenceDuringTheDownload_After30Ticks",
     [](Driver& d) {
         d.Begin();
         d.Feed(DataReply(0x5A, 0, 100, "A"));
         // The block has reloaded the timer to 30, so tick 29 is the last one at which the
         // download still lives.
         d.Tick(29);
         EXPECT_TRUE(d.x.DownloadActive()) << "nothing has ended at tick 29";
         d.Tick(1);
         EXPECT_FALSE(d.x.DownloadActive());
         d.Tick(100);
     },
     {"total 100", "began", "block 1 A", "ended Silence"}},
    {"FirstRequestUnansweredTwice_NoAnswerOnly",
     [](Driver& d) {
         d.x.StartDownload();
         // The request is repeated at tick 12 and given up 30 ticks later, at 42; at tick 41 the
         // reading still shows the dots.
         d.Tick(41);
         EXPECT_EQ(d.host.edit1, "...");
         d.Tick(1);
         d.Tick(100);
     },
     {"no answer"}},
    {"GetSumUnansweredTwice",
     [](Driver& d) {
         d.x.AskTotal();
         d.Tick(42);
     },
     {"no answer"}},
    {"GetSum_TotalChanged",
     [](Driver& d) {
         d.x.AskTotal();
         d.Feed(ShortReply(0x5A, 1, 42));
     },
     {"total 42"}},
    {"SameTotalAgain_NoSecondChange",
     [](Driver& d) {
         d.x.AskTotal();
         d.Feed(ShortReply(0x5A, 1, 42));
         d.x.AskTotal();
         d.Feed(ShortReply(0x5A, 1, 42));
         d.x.AskTotal();
         // The total is signed, so 0xFFFFFFFF arrives as -1.
         d.Feed(ShortReply(0x5A, 1, 0xFFFFFFFF));
     },
     {"total 42", "total -1"}},
    {"ClearLogConfirmed",
     [](Driver& d) {
         d.x.EraseLog();
         d.Feed(ShortReply(0x5A, 1, 5));
         // The first reply answers the opening request and sets off the clear request; this second
         // one confirms the clearing and gives "erased".
         d.Feed(ShortReply(0x5A, 1, 5));
         d.Feed(ShortReply(0x5A, 1, 5));  // once Idle, a further reply is ignored
     },
     {"total 5", "erased"}},
    {"ClearLogUnconfirmed_Silence",
     [](Driver& d) {
         d.x.EraseLog();
         d.Feed(ShortReply(0x5A, 1, 5));
         // The opening request was answered, so this time-out is quiet: no "erased", but no "no
         // answer" either.
         d.Tick(100);
     },
     {"total 5"}},
    {"GetSumTakesOverTheDownload",
     [](Driver& d) {
         d.Begin();
         // The new command ends the download at once, before its own reply comes, so "ended
         // OtherCommand" stands ahead of "total 7".
         d.x.AskTotal();
         d.Feed(ShortReply(0x5A, 1, 7));
     },
     {"total 100", "began", "ended OtherCommand", "total 7"}},
    {"ClearLogTakesOverTheDownload",
     [](Driver& d) {
         d.Begin();
         d.x.EraseLog();
         // Same total as before, so this reply shows up only through the "erased" that follows it.
         d.Feed(ShortReply(0x5A, 1, 100));
         d.Feed(ShortReply(0x5A, 1, 100));
     },
     {"total 100", "began", "ended OtherCommand", "erased"}},
    {"StartWhileADownloadRunsEndsItFirst",
     [](Driver& d) {
         d.Begin();
         d.x.StartDownload();
         // The second download's first reply gives "began" again but no "total", since 100 is
         // already known.
         d.Feed(ShortReply(0x5A, 1, 100));
     },
     {"total 100", "began", "ended OtherCommand", "began"}},
    {"TestTakesOverTheDownload",
     [](Driver& d) {
         d.Begin();
         d.x.Test();
         // 0x01020304 is 16909060 in decimal. Both replies are reported, as a test waits out its
         // time and does not stop at the first one.
         d.Feed(TestReply(3, 0x01020304));
         d.Feed(TestReply(0xFFFFFFFF, 0));
     },
     {"total 100", "began", "ended OtherCommand", "test 3 16909060", "test -1 0"}},
    {"CaptureFileError_BlockThenEnded",
     [](Driver& d) {
         d.x.Records().CaptureTo(d.dir / "gone/c.TXT");
         d.Begin();
         // The block is reported before the file is written, so its event comes ahead of "ended
         // FileError" although Feed throws.
         EXPECT_THROW(d.Feed(DataReply(0x5A, 0, 100, "A")), platform::EInOutError);
         d.x.StopDownload();  // "Stop" after the error box: the download has already ended
         d.Tick(100);
     },
     {"total 100", "began", "block 1 A", "ended FileError"}},
};

INSTANTIATE_TEST_SUITE_P(Exchanges, Events, testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventsOff, NoObserverAndANullOneChangeNothing) {
    Driver d;
    // Null empties the slot. The caption check shows that a whole download runs to its end with
    // nobody listening.
    d.x.SetEvents(nullptr);
    d.Begin();
    d.Feed(ShortReply(0x5A, 1, 100));
    EXPECT_EQ(d.host.caption, "Start");
}

}  // namespace

namespace {

// Adds or removes listeners while it is told.
class Meddler : public IExchangeEvents {
public:
    // May be empty; calling an empty std::function throws, hence the check below. The class
    // overrides this one event and leaves the others to the base class.
    std::function<void()> onBlock;
    void BlockCame(std::string_view, size_t) override {
        if (onBlock) {
            onBlock();
        }
    }
};

TEST(Listeners, OneRemovedWhileToldHearsNoMoreAndOneAddedHearsFromTheNextEvent) {
    Driver d;
    EventLog first, late;
    Meddler meddler;
    // Order matters: the meddler is told first, so it removes `first` before the turn of `first`
    // comes in the same round.
    d.x.Listeners().Add(meddler);
    d.x.Listeners().Add(first);
    meddler.onBlock = [&] {
        d.x.Listeners().Remove(first);
        d.x.Listeners().Add(late);
        // Keep this last: it destroys the lambda that is running, whose captures must not be used
        // afterwards. It also makes the change happen only once.
        meddler.onBlock = nullptr;
    };
    d.Begin();
    d.Feed(DataReply(0x5A, 0, 100, "A"));
    d.Feed(ShortReply(0x5A, 1, 100));
    EXPECT_EQ(first.events, (std::vector<std::string>{"total 100", "began"}));
    // Added during the block event, `late` does not hear that block, only the end that follows.
    EXPECT_EQ(late.events, (std::vector<std::string>{"ended EndLine"}));
    d.x.Listeners().Add(late);
    // The two are the meddler and `late`; adding `late` again has not raised the count.
    EXPECT_EQ(d.x.Listeners().Count(), 2u) << "a listener is on the list once";
}

TEST(Listeners, SetEventsReplacesOnlyItsOwnSlot) {
    Driver d;
    EventLog kept, replaced, set;
    d.x.Listeners().Add(kept);
    d.x.SetEvents(&replaced);
    d.x.SetEvents(&set);
    d.Begin();
    EXPECT_EQ(kept.events, (std::vector<std::string>{"total 100", "began"}));
    EXPECT_EQ(set.events, kept.events);
    // Replaced before anything happened, so it hears nothing, while the listener on the list is
    // untouched by both SetEvents calls.
    EXPECT_TRUE(replaced.events.empty());
}

}  // namespace
