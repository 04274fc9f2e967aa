// The track-log download: record text, transcript, capture file and the block handshake.

#include <gtest/gtest.h>

#include <filesystem>

#include "COM/exchange.h"
#include "COM/record_text.h"
#include "platform/exceptions.h"
#include "support/fake_host.h"
#include "support/reply_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace com;

// Checks how the exchange turns a download into transcript lines, a capture file and further
// requests, with a fake host that keeps what it is given. StartDownload sends the first request;
// the first reply brings the start line and the next request; each data reply after it is shown,
// appended to the capture file and answered with a request; a short reply then writes the end line
// and ends the download. BlockSeq, the counter in the requests, moves with each answered step and
// outlives a download, so the expected frames depend on all the steps before them.
struct RecordCase {
    const char* name;
    // A std::string built with an explicit length, because one case holds a NUL byte at which a
    // plain C string would end.
    std::string records;
    std::string text;
};

class RecordTexts : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordTexts, PipeBecomesCrLfAndEveryOtherByteStays) {
    const std::string& r = GetParam().records;
    // Data and length are passed separately, so the NUL and the bytes from 0x80 up must come
    // through as they are. CR and LF already in the records are not doubled or changed.
    EXPECT_EQ(RecordText(reinterpret_cast<const uint8_t*>(r.data()), r.size()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordTexts,
                         testing::Values(RecordCase{"A_7C_B", "A|B", "A\r\nB"},
                                         RecordCase{"Two7CInARow", "A||B", "A\r\n\r\nB"},
                                         RecordCase{"Trailing7C", "A|", "A\r\n"},
                                         RecordCase{"Empty", "", ""},
                                         RecordCase{"Nul_80_FF_CR_LF",
                                                    std::string("\x00\x80\xFF\r\n", 5),
                                                    std::string("\x00\x80\xFF\r\n", 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

class Download : public testing::Test {
protected:
    // Hands over one whole chunk, as if the port had received it in one piece.
    void Feed(const Bytes& chunk) { x.HandleReply(chunk.data(), chunk.size()); }
    // Stands in for the timer: time passes in these tests only when Tick is called.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            x.ReplyTick();
        }
    }
    // Presses "Start" and answers it with the first reply.
    void Begin(uint8_t tag = 0x5A, uint8_t block = 0, uint32_t total = 100) {
        // After this the exchange is Downloading, two requests are out, the transcript holds the
        // start line and, on a fresh exchange, BlockSeq is 1.
        x.StartDownload();
        Feed(ShortReply(tag, block, total));
    }
    void CaptureTo(const std::string& path, bool create = true) {
        if (create) {
            // The file has to exist beforehand, since a block appended to a missing file fails
            // with "File not found". The failure tests pass false to get a name without a file.
            WriteFile(path, "");
        }
        x.Records().CaptureTo(path);
    }

    FakeHost host;
    // Takes a reference to `host`, so it must be declared after it: members are built in the order
    // of their declaration and destroyed in reverse.
    TExchange x{host};
    TempDir dir;
};

TEST_F(Download, StartLineThenEveryBlockInOrderThenTheEndLine) {
    // A start value other than 0 shows that the requests continue from the counter: 10 for the
    // first one, then 11, 12, 13 and 14.
    x.BlockSeq = 10;
    CaptureTo(dir / "track.TXT");
    Begin(0x5A, 0, 3);
    ASSERT_EQ(host.memo.size(), 1u);
    EXPECT_EQ(host.memo[0], "Start... 12/16/26/04:43:09");
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5A, 11));
    EXPECT_EQ(x.LinkState, Downloading);
    EXPECT_EQ(x.ReplyTimer, 30);

    // Block 0 differs from the counter 11, so a plain request follows. The reply's tag 0x5B
    // replaces 0x5A in the next request.
    Feed(DataReply(0x5B, 0, 3, "r1|r2"));
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5B, 12)) << "the tag just taken";
    Feed(DataReply(0x5B, 13, 2, "r3"));
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5B, 13));
    // The reply's block 13 equals the counter of the request it answers, which marks the last
    // block: the next request carries 14 and the flag 0x04.
    Feed(DataReply(0x5B, 13, 1, "r4|"));
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5B, 14, 0x00, 0x04)) << "the last block";
    EXPECT_EQ(host.edit1, "1");
    // The clock is changed before the closing reply, so the end line shows that the time is read
    // anew and not kept from the start.
    host.time = "04:44:10";
    Feed(ShortReply(0x5B, 0, 0));

    const std::vector<std::string> expected{"Start... 12/16/26/04:43:09", "r1\r\nr2", "r3",
                                            "r4\r\n", "End... 12/16/26/04:44:10"};
    EXPECT_EQ(host.memo, expected);
    // The file gets a CR LF after each block's text. The block "r4|" already ends in one from its
    // pipe, hence the two at the end.
    EXPECT_EQ(ReadFile(dir / "track.TXT"), "r1\r\nr2\r\nr3\r\nr4\r\n\r\n");
    EXPECT_EQ(host.caption, "Start");
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(x.ReplyTimer, 0);
    EXPECT_EQ(host.writes.size(), 5u) << "nothing is sent after the short reply";
}

TEST_F(Download, RecordsOfTheFirstReplyAreNotOutput) {
    CaptureTo(dir / "c.TXT");
    x.StartDownload();
    Feed(DataReply(1, 0, 5, "early|records"));
    // One line is the start line; the records that came with the first reply are dropped, and the
    // reply serves only to begin the download.
    EXPECT_EQ(host.memo.size(), 1u);
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "");
    EXPECT_EQ(x.LinkState, Downloading);
}

struct LastBlockCase {
    const char* name;
    // Set after Begin, as Begin itself moves the counter to 1.
    uint8_t seqBefore;  // the counter the answered request carried
    uint8_t replyBlock;
    bool last;
};

// Download is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LastBlockTest : public Download, public testing::WithParamInterface<LastBlockCase> {};

TEST_P(LastBlockTest, FlagsFollowTheComparisonBeforeTheCounterMoves) {
    Begin();
    x.BlockSeq = GetParam().seqBefore;
    Feed(DataReply(0x5A, GetParam().replyBlock, 1, "x"));
    // The sum is an int, and the cast brings it back to one byte: 255 + 1 becomes 0, the value the
    // next request must carry.
    const uint8_t next = static_cast<uint8_t>(GetParam().seqBefore + 1);
    // With 7 before and block 7 the reply is the last one, with block 8 it is not. Comparing after
    // the counter had moved to 8 would swap these two results.
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5A, next, 0x00, GetParam().last ? 0x04 : 0x00));
}

INSTANTIATE_TEST_SUITE_P(Blocks, LastBlockTest,
                         testing::Values(LastBlockCase{"Equal_07", 7, 7, true},
                                         LastBlockCase{"OneAhead", 7, 8, false},
                                         LastBlockCase{"OneBehind", 7, 6, false},
                                         LastBlockCase{"Equal_FF_ThenWrapsTo00", 255, 255, true},
                                         LastBlockCase{"AfterWrap_Equal_00", 0, 0, true},
                                         LastBlockCase{"AfterWrap_00_vs_FF", 0, 255, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first reply's block number is never compared: the download's first request is a plain
// read, also when that number equals the counter the answered request carried.
struct FirstReplyCase {
    const char* name;
    uint8_t seq;  // the counter of the first request
    // The cases cover both the counter of the request and the value one higher, so a comparison on
    // either side of the increment would show up.
    uint8_t replyBlock;
    bool data;  // a data reply rather than a short one
};

class FirstRequestOfADownload : public Download,
                                public testing::WithParamInterface<FirstReplyCase> {};

TEST_P(FirstRequestOfADownload, IsAPlainReadWhateverTheFirstReplysBlock) {
    x.BlockSeq = GetParam().seq;
    x.StartDownload();
    Feed(GetParam().data ? DataReply(0x5A, GetParam().replyBlock, 1, "r")
                         : ShortReply(0x5A, GetParam().replyBlock, 1));
    const uint8_t next = static_cast<uint8_t>(GetParam().seq + 1);
    // Exactly two requests: the one sent by Start, and the one that answers the first reply and is
    // checked here.
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[1], RequestFrame(0x5A, next, 0x00, 0x00));
}

INSTANTIATE_TEST_SUITE_P(Blocks, FirstRequestOfADownload,
                         testing::Values(FirstReplyCase{"Equal_00", 0, 0, false},
                                         FirstReplyCase{"Equal_07", 7, 7, false},
                                         FirstReplyCase{"RaisedValue_08", 7, 8, false},
                                         FirstReplyCase{"Equal_FF", 255, 255, false},
                                         FirstReplyCase{"RaisedWrapped_00", 255, 0, false},
                                         FirstReplyCase{"DataReplyEqual_07", 7, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Download, EmptyBlockGivesAnEmptyLineAndABareCrLf) {
    CaptureTo(dir / "c.TXT");
    Begin();
    Feed(DataReply(0x5A, 0, 1, ""));  // L = 16
    ASSERT_EQ(host.memo.size(), 2u);
    EXPECT_EQ(host.memo[1], "");
    // An empty block is still a block: its text is empty, but the line end that closes a block is
    // written.
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "\r\n");
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5A, 2));
}

TEST_F(Download, EveryByteValueReachesTheCaptureFileUnchanged) {
    CaptureTo(dir / "c.TXT");
    Begin();
    std::string records;
    for (int b = 0; b < 256; ++b) {
        // 0x7C is the pipe, the one value that is replaced by CR LF; the other 255 must arrive
        // unchanged, NUL, CR and LF included.
        if (b != 0x7C) {
            records += static_cast<char>(b);
        }
    }
    Feed(DataReply(0x5A, 0, 1, records));
    EXPECT_EQ(host.memo[1], records);
    EXPECT_EQ(ReadFile(dir / "c.TXT"), records + "\r\n");
}

TEST_F(Download, DisplayUntickedLeavesOnlyStartAndEndLinesButCapturesEveryBlock) {
    CaptureTo(dir / "c.TXT");
    x.Records().ShowInTranscript(false);
    Begin();
    Feed(DataReply(0x5A, 0, 1, "a|b"));
    Feed(DataReply(0x5A, 0, 1, "c"));
    Feed(ShortReply(0x5A, 0, 0));
    // Hiding the records affects only the transcript. The start and end lines are still added, and
    // the file still gets both blocks.
    ASSERT_EQ(host.memo.size(), 2u);
    EXPECT_EQ(host.memo[0].rfind("Start... ", 0), 0u);
    EXPECT_EQ(host.memo[1].rfind("End... ", 0), 0u);
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "a\r\nb\r\nc\r\n");
}

TEST_F(Download, DisplayUntickedMidwayTakesEffectFromTheNextBlock) {
    Begin();
    Feed(DataReply(0x5A, 0, 1, "shown"));
    x.Records().ShowInTranscript(false);
    Feed(DataReply(0x5A, 0, 1, "hidden"));
    // The start line and "shown" are in the transcript; the second block came after the switch and
    // adds no line.
    EXPECT_EQ(host.memo.back(), "shown");
}

TEST_F(Download, NoCaptureFileNamedAppendsNothing) {
    WriteFile(dir / "c.TXT", "");
    Begin();
    Feed(DataReply(0x5A, 0, 1, "one"));
    x.Records().CaptureTo(dir / "c.TXT");
    // An empty name switches capturing off again. The file named just before must stay empty,
    // which covers both "never named" and "named, then cleared".
    x.Records().CaptureTo("");
    Feed(DataReply(0x5A, 0, 1, "two"));
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "");
    EXPECT_EQ(x.LinkState, Downloading);
}

TEST_F(Download, SecondDownloadContinuesTheCounterAndWritesANewStartLine) {
    Begin(0x5A, 0, 1);                 // request 0, first reply; next request 1
    Feed(DataReply(0x5A, 1, 1, "a"));  // last block; last-block request 2
    Feed(ShortReply(0x5A, 0, 0));      // end
    // Closing the download does not move the counter, so the next Start sends 2 once more, the
    // number the last-block request had.
    ASSERT_EQ(x.BlockSeq, 2);
    Begin(0x5A, 0, 1);
    // The last two writes belong to the second Begin: the Start request and the one sent on its
    // first reply.
    EXPECT_EQ(host.writes[host.writes.size() - 2], RequestFrame(0x5A, 2));
    EXPECT_EQ(host.writes.back(), RequestFrame(0x5A, 3));
    EXPECT_EQ(std::count_if(host.memo.begin(), host.memo.end(),
                            [](const std::string& l) { return l.rfind("Start... ", 0) == 0; }),
              2);
}

TEST_F(Download, StopWritesNoEndLineAndLaterRepliesAreIgnored) {
    CaptureTo(dir / "c.TXT");
    Begin();
    Feed(DataReply(0x5A, 0, 1, "kept"));
    x.StopDownload();
    EXPECT_EQ(host.caption, "Start");
    Feed(DataReply(0x5A, 0, 1, "late"));
    Feed(ShortReply(0x5A, 0, 0));
    // The start line and "kept": Stop adds no line, and replies that arrive in Idle reach neither
    // the transcript nor the file.
    EXPECT_EQ(host.memo.size(), 2u);
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "kept\r\n");
}

TEST_F(Download, TimeOutEndsQuietlyAndTheCaptionStaysStop) {
    Begin();
    Feed(DataReply(0x5A, 0, 1, "a"));
    // The 30 ticks count from the last block, which reloads the timer.
    Tick(30);
    EXPECT_EQ(x.LinkState, Idle);
    EXPECT_EQ(host.caption, "Stop");
    EXPECT_EQ(host.memo.size(), 2u);
    x.StopDownload();
    EXPECT_EQ(host.caption, "Start") << "the first press only restores Start";
    EXPECT_EQ(x.LinkState, Idle);
}

TEST_F(Download, RequestGoesOutBeforeTheStartLineWhoseDateIsReadBeforeItsTime) {
    Begin();
    // The first three calls come from the press on Start, the other five from the first reply.
    const std::vector<std::string> begin{
        "CommWrite", "TotalReadingChanged", "StartStopChanged", "TotalReadingChanged",
        "CommWrite", "CurrentDateText",     "CurrentTimeText",  "AddLine"};
    EXPECT_EQ(host.calls, begin);
    // Cleared so that the second list holds only the calls made by the block and the closing
    // reply.
    host.calls.clear();
    Feed(DataReply(0x5A, 0, 9, "r"));
    Feed(ShortReply(0x5A, 0, 9));
    // For a block the text is shown before the next request goes out; at the end the line comes
    // first and the caption changes last.
    const std::vector<std::string> blockThenEnd{
        "TotalReadingChanged", "AddLine",         "CommWrite", "TotalReadingChanged",
        "CurrentDateText",     "CurrentTimeText", "AddLine",   "StartStopChanged"};
    EXPECT_EQ(host.calls, blockThenEnd);
}

// A capture file that fails: the error escapes, the block's text is already shown, and the
// download stands still in Downloading with no request sent and no timer running.
class CaptureFailure : public Download {
protected:
    void ExpectHaltWith(const std::string& text) {
        // Counted before the failing block, to show afterwards that it brought no further request.
        const size_t writes = host.writes.size();
        try {
            Feed(DataReply(0x5A, 0, 1, "second"));
            // Reached only if Feed returns normally; without it a missing error would go unnoticed
            // in this try block.
            ADD_FAILURE() << "no error raised";
        } catch (const platform::EInOutError& error) {
            EXPECT_EQ(std::string(error.what()), text);
        }
        // The transcript line is added before the file is written, so the user sees the block that
        // could not be stored.
        EXPECT_EQ(host.memo.back(), "second");
        EXPECT_EQ(host.writes.size(), writes);
        EXPECT_EQ(x.LinkState, Downloading);
        EXPECT_EQ(x.ReplyTimer, 0);
        EXPECT_EQ(host.caption, "Stop");
        // Far more than the 30 ticks of a time-out: with the timer at 0 the state stays as it is
        // until someone acts.
        Tick(100);
        EXPECT_EQ(x.LinkState, Downloading) << "no timer runs";
    }
};

TEST_F(CaptureFailure, DeletedFileHaltsAndKeepsNothingLost) {
    const std::string path = dir / "c.TXT";
    CaptureTo(path);
    Begin();
    Feed(DataReply(0x5A, 0, 1, "first"));
    const std::string before = ReadFile(path);
    // An open file would follow the rename on POSIX. That the next block fails shows the file is
    // opened by name for each block, and is not created anew when missing.
    std::filesystem::rename(path, dir / "moved.TXT");
    ExpectHaltWith("File not found");
    EXPECT_EQ(ReadFile(dir / "moved.TXT"), before);
    EXPECT_EQ(before, "first\r\n");
}

TEST_F(CaptureFailure, MissingFolder) {
    // Neither the folder nor the file is made, so the path itself cannot be resolved and the
    // message differs from that of a missing file.
    CaptureTo(dir / "gone/c.TXT", false);
    Begin();
    ExpectHaltWith("Invalid filename");
}

TEST_F(CaptureFailure, CaptureNameIsAFolder) {
    std::filesystem::create_directory(dir / "folder.TXT");
    CaptureTo(dir / "folder.TXT", false);
    Begin();
    ExpectHaltWith("File access denied");
}

}  // namespace
