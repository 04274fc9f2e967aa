// The window's logic with no window, as a terminal runs it: the state alone, the transcript's
// lines handed on as they are added, and "SaveToFile" with a name given rather than asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form1_core.h"
#include "form/no_window.h"
#include "support/queue_dispatcher.h"
#include "support/reply_builder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace {

using form::TButton;

class NoWindow : public testing::Test, protected form::ITranscriptLines {
protected:
    void LineAdded(std::string_view line, bool replyLine) override {
        EXPECT_EQ(replyLine, core.AnsweringReply()) << line;
        heard.push_back((replyLine ? "answering: " : "") + std::string(line));
    }
    void ReplyHandled() override { heard.push_back("handled"); }
    void Receive(const Bytes& chunk) {
        core.Comm1.OnReceiveData(&core.Comm1, chunk.data(), static_cast<uint16_t>(chunk.size()));
    }

    std::vector<std::string> heard;
    ScriptedDialogs dialogs;
    QueueDispatcher ui;
    form::TNoWindow noWindow{*this};
    form::TForm1Core core{noWindow, dialogs, ui};
    form::TWindowState& state = core.State();
    TempDir dir;
};

TEST_F(NoWindow, SaveToFileTakesTheGivenNameAndAsksNoDialog) {
    WriteFile(dir / "walk.TXT", "old data");
    core.SaveToFile(dir / "walk");
    EXPECT_TRUE(state.Checked(form::CheckBox1));
    EXPECT_EQ(core.CaptureFileName, dir / "walk.TXT");
    EXPECT_EQ(ReadFile(dir / "walk.TXT"), "") << "emptied as the window empties it";
    EXPECT_EQ(state.Text(form::IN_CMD), dir / "walk.TXT");
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_TRUE(dialogs.errors.empty());

    // Already ticked: the new name is taken all the same.
    core.SaveToFile(dir / "run.txt");
    EXPECT_EQ(core.CaptureFileName, dir / "run.txt");
    EXPECT_EQ(state.Text(form::IN_CMD), dir / "run.txt");
    EXPECT_TRUE(dialogs.saveRequests.empty());

    // The user's tick afterwards asks the dialog again, offering the last name.
    state.SetChecked(form::CheckBox1, false);
    state.SetChecked(form::CheckBox1, true);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, dir / "run.txt");
}

TEST_F(NoWindow, SaveToFileThatCannotCreateTheFileShowsTheErrorBox) {
    core.SaveToFile(dir / "no such folder/walk");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(state.Text(form::IN_CMD), "");
}

// Each line goes on as the core adds it, and each chunk is handed on once its handler returned.
TEST_F(NoWindow, TheTranscriptsLinesGoOnAndEachReplyIsHandedOnAfterItsHandler) {
    core.Click(TButton::BitBtn4);
    EXPECT_TRUE(core.DownloadRunning()) << "the state works with no shell to draw it";
    Receive(ShortReply(0x5A, 0, 10));
    Receive(DataReply(0x5A, 0, 9, "fix"));
    Receive(ShortReply(0x5A, 0, 9));
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[0].rfind("answering: Start... ", 0), 0u) << heard[0];
    EXPECT_EQ(heard[1], "handled");
    EXPECT_EQ(heard[2], "answering: fix");
    EXPECT_EQ(heard[3], "handled");
    EXPECT_EQ(heard[4].rfind("answering: End... ", 0), 0u) << heard[4];
    EXPECT_EQ(heard[5], "handled");
    EXPECT_FALSE(core.DownloadRunning());
    EXPECT_EQ(state.Text(form::Edit1), "9");
}

}  // namespace
