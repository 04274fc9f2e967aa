// The window's state at creation, "Clear", and the command buttons' entry into the exchange.

#include "form_fixture.h"

namespace {

using form::TButton;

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
    core.Click(TButton::BitBtn4);
    Receive(ShortReply(0x5A, 0, 10));
    ASSERT_EQ(core.Exchange().LinkState, com::Downloading);
    Receive(DataReply(0x5A, 0, 9, "before"));
    ASSERT_NE(controls.memo.find("before\r\n"), std::string::npos);

    core.Click(TButton::BitBtn3);
    EXPECT_EQ(controls.memo, "");
    EXPECT_EQ(core.Exchange().LinkState, com::Downloading);

    Receive(DataReply(0x5A, 0, 9, "after"));
    EXPECT_EQ(controls.memo, "after\r\n");
    Receive(ShortReply(0x5A, 0, 9));
    EXPECT_EQ(controls.memo.rfind("after\r\n", 0), 0u) << "then only the end line";
    EXPECT_EQ(core.Exchange().LinkState, com::Idle);
    EXPECT_EQ(controls.ButtonCaption(TButton::BitBtn4), "Start");
}

TEST_F(FormCore, TicksReachTheExchange) {
    core.Click(TButton::BitBtn5);
    ASSERT_EQ(core.Exchange().ReplyTimer, 12);
    core.Tick();
    EXPECT_EQ(core.Exchange().ReplyTimer, 11);
}

TEST_F(FormCore, ClearLogAsksFirstAndNoChangesNothing) {
    dialogs.yesNoAnswers.push_back(false);
    core.Click(TButton::BitBtn6);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Notice");
    EXPECT_EQ(dialogs.questions[0].text, "Readlly Clear Track Log?");
    EXPECT_EQ(core.Exchange().LinkState, com::Idle);
}

}  // namespace
