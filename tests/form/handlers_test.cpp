// The window's state at creation, "Clear", and the command buttons' entry into the exchange.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"

namespace {

using form::TButton;

// Checks how button clicks, ticks and received chunks pass through the window's core into the
// exchange, and how the result comes back as control texts and memo lines. The fixture's fakes
// stand in for controls and boxes, so a test queues a box's answer before the click that opens it.
// Several tests let chunks arrive while a box is open, since the exchange must go on inside
// another handler.
TEST_F(FormCore, CreationSetsTheCaptionAndZeroesThreeExchangeVariables) {
    EXPECT_EQ(controls.windowCaption, "Trelvik V1.02");
    EXPECT_EQ(core.Exchange().ReplyTag, 0);
    EXPECT_EQ(core.Exchange().BlockSeq, 0);
    EXPECT_EQ(core.Exchange().ReportedTotal, 0);
    EXPECT_EQ(core.Exchange().LinkState, com::Idle);
    EXPECT_TRUE(core.CaptureFileName.empty());
    EXPECT_FALSE(core.Comm1.IsOpen());
}

TEST_F(FormCore, ClearDuringADownloadEmptiesTheTranscriptAndTheDownloadGoesOn) {
    // Click runs the handler although BitBtn4 is disabled while the port is closed, which lets
    // these tests start a download with no port.
    core.Click(TButton::BitBtn4);
    Receive(ShortReply(0x5A, 0, 10));
    ASSERT_EQ(core.Exchange().LinkState, com::Downloading);
    Receive(DataReply(0x5A, 0, 9, "before"));
    ASSERT_NE(controls.memo.find("before\r\n"), std::string::npos);

    core.Click(TButton::BitBtn3);
    EXPECT_EQ(controls.memo, "");
    EXPECT_EQ(core.Exchange().LinkState, com::Downloading);
    EXPECT_TRUE(core.DownloadRunning());

    Receive(DataReply(0x5A, 0, 9, "after"));
    EXPECT_EQ(controls.memo, "after\r\n");
    Receive(ShortReply(0x5A, 0, 9));
    EXPECT_EQ(controls.memo.rfind("after\r\n", 0), 0u) << "then only the end line";
    EXPECT_EQ(core.Exchange().LinkState, com::Idle);
    EXPECT_EQ(state.Text(form::BitBtn4), "Start");
    EXPECT_FALSE(core.DownloadRunning());
    EXPECT_FALSE(core.NoAnswerShown());
}

TEST_F(FormCore, SilenceAfterTheResendShowsNoAnswer) {
    core.Click(TButton::BitBtn5);
    EXPECT_FALSE(core.NoAnswerShown()) << "waiting";
    // The bound keeps a core that never gives up from hanging the run: after 1000 ticks the loop
    // ends and the assertion below fails.
    for (int tick = 0; tick < 1000 && core.Exchange().LinkState != com::Idle; ++tick) {
        core.Tick();
    }
    ASSERT_EQ(core.Exchange().LinkState, com::Idle);
    EXPECT_EQ(state.Text(form::Edit1), "Error!");
    EXPECT_TRUE(core.NoAnswerShown());
    EXPECT_FALSE(core.DownloadRunning());
}

TEST_F(FormCore, TicksReachTheExchange) {
    core.Click(TButton::BitBtn5);
    ASSERT_EQ(core.Exchange().ReplyTimer, 12);
    core.Tick();
    EXPECT_EQ(core.Exchange().ReplyTimer, 11);
}

TEST_F(FormCore, ClearLogAsksFirstAndNoChangesNothing) {
    // Queued first, because the question is asked and answered inside Click.
    dialogs.yesNoAnswers.push_back(false);
    core.Click(TButton::BitBtn6);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Notice");
    EXPECT_EQ(dialogs.questions[0].text, "Readlly Clear Track Log?");
    EXPECT_EQ(core.Exchange().LinkState, com::Idle);
}

// Another part of the program may command the session itself: the window shows what follows.
TEST_F(FormCore, TheWindowShowsTheSessionsStateWhoeverCommandedIt) {
    core.Session().StartDownload();
    EXPECT_EQ(state.Text(form::BitBtn4), "Stop");
    EXPECT_EQ(state.Text(form::Edit1), "...");
    Receive(ShortReply(0x5A, 0, 10));
    EXPECT_EQ(state.Text(form::Edit1), "10");
    core.Session().StopDownload();
    EXPECT_EQ(state.Text(form::BitBtn4), "Start");
    core.Session().AskTotal();
    for (int tick = 0; tick < 42; ++tick) {
        core.Tick();
    }
    EXPECT_EQ(state.Text(form::Edit1), "Error!");
    EXPECT_EQ(state.Text(form::BitBtn1), "Open") << "the port's arrangement stays";
    // The caption went to "Stop" and back while the button stayed disabled: commanding the session
    // does not enable it, as the port was never opened.
    EXPECT_FALSE(state.Enabled(form::BitBtn4));
}

TEST_F(FormCore, TicksAndChunksGoOnWhileTheConfirmationIsOpen) {
    core.Click(TButton::BitBtn5);
    dialogs.yesNoAnswers.push_back(false);
    // Runs while the question is showing, inside the click on BitBtn6. The reply to the total
    // asked for by BitBtn5 must still be taken there, so Edit1 shows 77 although the answer is no.
    dialogs.whileShowing = [&] {
        Receive(ShortReply(2, 0, 77));
        for (int i = 0; i < 3; ++i) {
            core.Tick();
        }
    };
    core.Click(TButton::BitBtn6);
    EXPECT_EQ(state.Text(form::Edit1), "77");
    EXPECT_EQ(core.Exchange().LinkState, com::Idle);
}

TEST_F(FormCore, ClearLogAnsweredYesErasesAfterTheFirstReply) {
    dialogs.yesNoAnswers.push_back(true);
    core.Click(TButton::BitBtn6);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Notice");
    EXPECT_EQ(dialogs.questions[0].text, "Readlly Clear Track Log?");
    // Yes only sends a request; the erase waits in PendingOp for a reply, and none is fed here.
    EXPECT_EQ(core.Exchange().LinkState, com::RequestSent);
    EXPECT_EQ(core.Exchange().PendingOp, com::OpClearLog);
}

// The shells lay out a reply's lines after its request: every line a reply brings is added
// while it is answered, and only then, also when a chunk comes inside a box of another handler.
TEST_F(FormCore, TheLinesOfAReplyAreAddedWhileItIsAnswered) {
    std::vector<std::pair<std::string, bool>> added;
    controls.onMemo1Add = [&](std::string_view line) {
        added.emplace_back(std::string(line), core.AnsweringReply());
    };
    // Once each chunk's handler has returned, the shell is told, with every line it added.
    std::vector<std::pair<size_t, bool>> handled;  // lines added by then, still answering
    controls.onMemo1ReplyHandled = [&] {
        handled.emplace_back(added.size(), core.AnsweringReply());
    };
    core.Click(TButton::BitBtn4);
    EXPECT_FALSE(core.AnsweringReply());
    Receive(ShortReply(0x5A, 0, 10));
    Receive(DataReply(0x5A, 0, 9, "one|two"));
    EXPECT_FALSE(core.AnsweringReply());
    ASSERT_EQ(handled.size(), 2u);
    // Equal counts mean that no line was added after the last chunk was handed on, and false means
    // that the answering was over by then.
    EXPECT_EQ(handled.back(), std::make_pair(added.size(), false));

    // Starts as true so that the check below fails if the hook never runs.
    bool answeringAfterTheChunk = true;
    // An answer with no name, as from a cancelled dialog: the box serves only to let a chunk
    // arrive within BitBtn2's handler.
    dialogs.saveAnswers.push_back(std::nullopt);
    dialogs.whileShowing = [&] {
        Receive(DataReply(0x5A, 0, 9, "during"));
        answeringAfterTheChunk = core.AnsweringReply();
    };
    core.Click(TButton::BitBtn2);
    EXPECT_FALSE(answeringAfterTheChunk);
    ASSERT_EQ(handled.size(), 3u) << "the chunk inside the box";
    EXPECT_EQ(handled.back(), std::make_pair(added.size(), false));
    dialogs.whileShowing = nullptr;
    Receive(ShortReply(0x5A, 0, 9));
    EXPECT_FALSE(core.AnsweringReply());

    std::vector<std::string> lines;
    for (const auto& [line, answering] : added) {
        lines.push_back(line);
        EXPECT_TRUE(answering) << line;
    }
    // Without this the loop above would also pass on an empty list. The two records of "one|two"
    // come as one added line, joined by a line break.
    for (const char* line : {"one\r\ntwo", "during"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

}  // namespace
