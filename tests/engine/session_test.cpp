// The logger session: its commands, its typed state and its listeners, with no window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/logger_session.h"
#include "form/text_files.h"
#include "support/queue_dispatcher.h"
#include "support/reply_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace com;

// Drives a logger session by hand: the tests issue commands, push byte chunks into the serial
// component's receive callback and step time with ticks, then compare the typed state, the events
// and the transcript lines. Lines and Log turn callbacks into plain lists, so that order and
// repetition can be compared exactly. Chunks and ticks are handled synchronously, so a result can
// be read in the next statement. Each test that feeds replies gives its command first.
class Lines : public ITranscriptLines {
public:
    void LineAdded(std::string_view line, bool replyLine) override {
        lines.emplace_back(line);
        replyLines.push_back(replyLine);
    }
    void ReplyHandled() override { ++handled; }
    std::vector<std::string> lines;
    std::vector<bool> replyLines;
    int handled = 0;
};

// Every event but StateChanged in one short word.
class Log : public IExchangeEvents {
public:
    void DownloadBegan() override { events.push_back("began"); }
    void BlockCame(std::string_view text, size_t) override {
        events.push_back("block " + std::string(text));
    }
    void TotalChanged(int32_t total) override {
        events.push_back("total " + std::to_string(total));
    }
    void DownloadEnded(TDownloadEnd why) override {
        // The enumerator goes in as its number, so reordering TDownloadEnd would change expected
        // words such as "ended 0".
        events.push_back("ended " + std::to_string(static_cast<int>(why)));
    }
    void NoAnswer() override { events.push_back("no answer"); }
    void LogErased() override { events.push_back("erased"); }
    void PortOpened(const std::string& name) override { events.push_back("opened " + name); }
    void PortClosed() override { events.push_back("closed"); }
    void OpeningFailed(const TOpenFailure& why) override {
        events.push_back("failed " + why.port + ": " + why.text);
    }
    void TestReply(int32_t offset, int32_t count) override {
        events.push_back("test " + std::to_string(offset) + " " + std::to_string(count));
    }
    std::vector<std::string> events;
};

class Session : public testing::Test {
protected:
    void Receive(const Bytes& chunk) {
        platform::TComm& comm = session.Comm();
        // Calls the component's callback directly, so the chunk is handled before Receive returns.
        // The length is passed as 16 bits: a chunk above 65535 bytes would arrive with a truncated
        // size.
        comm.OnReceiveData(&comm, chunk.data(), static_cast<uint16_t>(chunk.size()));
    }
    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            session.Tick();
        }
    }

    QueueDispatcher ui;
    Lines lines;
    std::vector<std::string> failures;
    // Declared after ui, lines and failures, because it is handed the first two and its handler
    // writes to the third. Members are destroyed in reverse order, so all three outlive the
    // session.
    TLoggerSession session{ui, lines,
                           [this](const std::exception& e) { failures.push_back(e.what()); }};
    TempDir dir;
};

TEST_F(Session, SnapshotFollowsADownloadThatFellSilentAndKeepsStop) {
    EXPECT_EQ(session.State().activity, TActivity::Idle);
    EXPECT_EQ(session.State().totalReading, TTotalReading::None);
    session.StartDownload();
    EXPECT_EQ(session.State().activity, TActivity::AwaitingFirstReply);
    EXPECT_EQ(session.State().totalReading, TTotalReading::Asking);
    EXPECT_EQ(session.State().startStop, TStartStop::Stop);
    Receive(ShortReply(0x5A, 1, 100));
    TSessionState s = session.State();
    EXPECT_EQ(s.activity, TActivity::Downloading);
    EXPECT_EQ(s.totalReading, TTotalReading::Known);
    EXPECT_EQ(s.total, 100);
    EXPECT_EQ(s.lastOutcome.kind, TOutcome::DownloadBegan);
    // No reply follows, so these ticks let the download run into silence. activity drops to Idle,
    // yet startStop holds Stop until StopDownload is called below: neither field can be worked out
    // from the other.
    Tick(30);
    s = session.State();
    EXPECT_EQ(s.activity, TActivity::Idle);
    EXPECT_EQ(s.startStop, TStartStop::Stop) << "a silent download still offers Stop";
    EXPECT_EQ(s.lastOutcome.kind, TOutcome::DownloadEnded);
    EXPECT_EQ(s.lastOutcome.downloadEnd, TDownloadEnd::Silence);
    session.StopDownload();
    EXPECT_EQ(session.State().startStop, TStartStop::Start);
}

TEST_F(Session, SecondListenerSeesTheSameSequence) {
    Log first, second;
    session.AddListener(first);
    session.AddListener(second);
    session.StartDownload();
    Receive(ShortReply(0x5A, 1, 100));
    Receive(DataReply(0x5A, 0, 100, "A|B"));
    Receive(ShortReply(0x5A, 1, 100));
    session.AskTotal();
    Tick(42);
    // The first reply tells the total before the beginning. The later replies repeat 100, so no
    // second total is told. The bar in "A|B" comes out as a line break, the third chunk ends the
    // download, and the unanswered AskTotal adds a single "no answer" within the 42 ticks.
    const std::vector<std::string> expected{"total 100", "began", "block A\r\nB", "ended 0",
                                            "no answer"};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, first.events);
    session.RemoveListener(second);
    session.Test();
    Receive(TestReply(1, 2));
    EXPECT_EQ(first.events.back(), "test 1 2") << "the one left still hears";
    EXPECT_EQ(second.events, expected);
}

TEST_F(Session, RecordsGoToTheTranscriptWhileShownToTheCaptureAndToAddedSinks) {
    struct Sink : IRecordSink {
        std::vector<std::string> got;
        void Records(std::string_view text) override { got.emplace_back(text); }
    } sink;
    const std::string capture = dir / "c.TXT";
    CreateEmptyTextFile(capture);
    session.AddSink(sink);
    session.CaptureTo(capture);
    session.StartDownload();
    Receive(ShortReply(0x5A, 1, 100));
    Receive(DataReply(0x5A, 0, 100, "one"));
    // Hides records from the transcript only: "two" still reaches the file and the sink. After the
    // empty path below, "three" reaches the sink alone.
    session.ShowRecords(false);
    Receive(DataReply(0x5A, 0, 100, "two"));
    session.CaptureTo("");
    Receive(DataReply(0x5A, 0, 100, "three"));
    EXPECT_EQ(lines.lines.size(), 2u) << "the start line and the first block";
    EXPECT_EQ(lines.lines.back(), "one");
    EXPECT_EQ(ReadFile(capture), "one\r\ntwo\r\n");
    EXPECT_EQ(sink.got, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(lines.replyLines, (std::vector<bool>{true, true}));
    // Counted per chunk, not per line: four chunks came in, though only two of them added a line.
    EXPECT_EQ(lines.handled, 4);
    EXPECT_FALSE(session.State().recordsShown);
    EXPECT_EQ(session.State().capturePath, "");
}

TEST_F(Session, AFailedCaptureEndsTheDownloadWithItsReason) {
    // The folder "gone" is not created here. CaptureTo does not throw for it; the error shows up
    // as the download's end, and the exception goes to the handler given at construction instead
    // of escaping from Receive.
    session.CaptureTo(dir / "gone/c.TXT");
    session.StartDownload();
    Receive(ShortReply(0x5A, 1, 100));
    Receive(DataReply(0x5A, 0, 100, "A"));
    const TSessionState s = session.State();
    EXPECT_EQ(s.lastOutcome.kind, TOutcome::DownloadEnded);
    EXPECT_EQ(s.lastOutcome.downloadEnd, TDownloadEnd::FileError);
    EXPECT_EQ(s.lastOutcome.reason, "Invalid filename");
    EXPECT_EQ(failures, (std::vector<std::string>{"Invalid filename"}));
}

TEST_F(Session, EraseAnsweredNoLeavesTheDownloadGoingOn) {
    Log log;
    session.StartDownload();
    Receive(ShortReply(0x5A, 1, 100));
    // Joins after the first reply, so the log leaves out the total and the beginning and holds the
    // data block alone.
    session.AddListener(log);
    session.EraseLog(false);
    Receive(DataReply(0x5A, 0, 100, "A"));
    EXPECT_EQ(session.State().activity, TActivity::Downloading);
    EXPECT_EQ(log.events, (std::vector<std::string>{"block A"}));
    // The user's answer is an argument, so the session asks nothing itself. A confirmed erase in
    // mid download goes back to waiting for a first reply.
    session.EraseLog(true);
    EXPECT_EQ(session.State().activity, TActivity::AwaitingFirstReply);
}

TEST_F(Session, AnOpeningThatFailsSaysWhyAndLeavesThePortClosed) {
    Log log;
    session.AddListener(log);
    const std::string missing = dir / "no such device";
    EXPECT_THROW(session.OpenPort(missing), std::exception);
    const TSessionState s = session.State();
    EXPECT_FALSE(s.portOpen);
    EXPECT_EQ(s.lastOutcome.kind, TOutcome::OpeningFailed);
    EXPECT_FALSE(s.lastOutcome.reason.empty());
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), "failed " + missing + ": " + s.lastOutcome.reason);
}

// Each line goes on as the session adds it, and each chunk is handed on once its handling
// is over, with no window to draw anything.
TEST_F(Session, TheTranscriptsLinesGoOnAndEachReplyIsHandedOnAfterItsHandler) {
    struct Heard : ITranscriptLines {
        const TLoggerSession* session = nullptr;
        std::vector<std::string> heard;
        void LineAdded(std::string_view line, bool replyLine) override {
            EXPECT_EQ(replyLine, session->AnsweringReply()) << line;
            heard.push_back((replyLine ? "answering: " : "") + std::string(line));
        }
        void ReplyHandled() override { heard.push_back("handled"); }
    } lines;
    TLoggerSession own(ui, lines, nullptr);
    // The session needs its lines at construction, so the pointer back can be set only now.
    // LineAdded dereferences it, so no line may be added before this.
    lines.session = &own;
    const auto receive = [&](const Bytes& chunk) {
        own.Comm().OnReceiveData(&own.Comm(), chunk.data(), static_cast<uint16_t>(chunk.size()));
    };
    const std::vector<std::string>& heard = lines.heard;
    own.StartDownload();
    EXPECT_EQ(own.State().startStop, TStartStop::Stop);
    receive(ShortReply(0x5A, 0, 10));
    receive(DataReply(0x5A, 0, 9, "fix"));
    receive(ShortReply(0x5A, 0, 9));
    ASSERT_EQ(heard.size(), 6u);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(heard[0].rfind("answering: Start... ", 0), 0u) << heard[0];
    EXPECT_EQ(heard[1], "handled");
    EXPECT_EQ(heard[2], "answering: fix");
    EXPECT_EQ(heard[3], "handled");
    EXPECT_EQ(heard[4].rfind("answering: End... ", 0), 0u) << heard[4];
    EXPECT_EQ(heard[5], "handled");
    EXPECT_EQ(own.State().startStop, TStartStop::Start);
    EXPECT_EQ(own.State().total, 9);
}

}  // namespace
