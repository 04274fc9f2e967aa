// "SaveToFile" and "Save": the dialog, the extension rule, the files, and their failures.

#include <filesystem>

#include "form/text_files.h"
#include "form_fixture.h"
#include "platform/app_title.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using form::TButton;

// Runs the window's two ways of saving against scripted dialog answers and real files in a
// temporary folder. A path confirmed for the capture file passes the extension rule and becomes
// CaptureFileName; then the file is made empty and its path shown in IN_CMD. Save takes its path
// unchanged and writes the transcript there. An answer has to be queued in saveAnswers before the
// click that opens the dialog. The rule asks only whether the path ends in .TXT, in upper or lower
// case, so track.TXT.bak gets a second ending and .txt stays as it is.
TEST(ExtensionRule, ExamplesByTheLastPartOfThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"track", "track.TXT"},
        {"track.TXT", "track.TXT"},
        {"track.txt", "track.txt"},
        {"track.tXt", "track.tXt"},
        {"track.log", "track.log.TXT"},
        {"report", "report.TXT"},
        {"trackTXT", "trackTXT.TXT"},
        {"track.TXT.bak", "track.TXT.bak.TXT"},
        {"TXT", "TXT.TXT"},
        {".txt", ".txt"},
        {"/logs/day1/track", "/logs/day1/track.TXT"},
    };
    for (const auto& [confirmed, used] : cases) {
        EXPECT_EQ(WithTxtExtension(confirmed), used) << confirmed;
    }
}

class Files : public FormCore {
protected:
    TempDir dir;
};

TEST_F(Files, TickingCreatesTheCaptureFileEmptyAndShowsItsPath) {
    WriteFile(dir / "track.TXT", "old data");
    ChooseCapture(dir / "track");
    EXPECT_EQ(core.CaptureFileName, dir / "track.TXT");
    EXPECT_EQ(ReadFile(dir / "track.TXT"), "") << "emptied without a question";
    EXPECT_EQ(state.Text(form::IN_CMD), dir / "track.TXT");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].filter, "TXT Files|*.TXT");
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "") << "no name at the first use";
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Files, CancelUnticksThroughTheNestedRunAndCreatesNothing) {
    // An empty answer is a cancel. The handler then unticks the box itself, which runs the same
    // handler again inside the first run; that inner run has to leave without opening a second
    // dialog.
    dialogs.saveAnswers.push_back(std::nullopt);
    ClickCheckBox1();
    EXPECT_FALSE(state.Checked(form::CheckBox1));
    EXPECT_EQ(dialogs.saveRequests.size(), 1u) << "the nested run asks nothing";
    EXPECT_TRUE(core.CaptureFileName.empty());
    EXPECT_EQ(state.Text(form::IN_CMD), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Two names are kept: the dialog offers the path as it was confirmed, "first", while
// CaptureFileName holds it with the extension, "first.TXT". The cancel on the second tick changes
// neither the file name nor the file.
TEST_F(Files, UntickingKeepsThePathAndTickingAgainOffersTheLastName) {
    ChooseCapture(dir / "first");
    ClickCheckBox1();
    EXPECT_EQ(state.Text(form::IN_CMD), dir / "first.TXT");
    EXPECT_EQ(core.CaptureFileName, dir / "first.TXT");
    EXPECT_EQ(dialogs.saveRequests.size(), 1u) << "unticking asks nothing";
    dialogs.saveAnswers.push_back(std::nullopt);
    ClickCheckBox1();
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[1].fileName, dir / "first") << "the path last confirmed";
    EXPECT_EQ(core.CaptureFileName, dir / "first.TXT");
}

TEST_F(Files, CaptureFileThatCannotBeCreatedKeepsTheBoxTickedAndTheShownPath) {
    ChooseCapture(dir / "kept");
    ClickCheckBox1();
    // The folder does not exist, so creating the file fails halfway through the steps:
    // CaptureFileName already has the new path, while IN_CMD, filled only after success, still has
    // the old one.
    dialogs.saveAnswers.push_back(dir / "gone/track");
    ClickCheckBox1();
    EXPECT_EQ(LastError(), "Invalid filename.");
    EXPECT_EQ(dialogs.errors.back().title, platform::ApplicationTitle());
    EXPECT_TRUE(state.Checked(form::CheckBox1));
    EXPECT_EQ(core.CaptureFileName, dir / "gone/track.TXT") << "set before the file is made";
    EXPECT_EQ(state.Text(form::IN_CMD), dir / "kept.TXT") << "the path before";
}

TEST_F(Files, SaveWritesTheTranscriptThenOneMoreCrLf) {
    dialogs.saveAnswers.push_back(dir / "empty");
    core.Click(TButton::BitBtn2);
    EXPECT_EQ(ReadFile(dir / "empty"), "\r\n") << "no extension added for Save";
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.TXT"));

    controls.Memo1Add("A");
    // The s suffix gives a std::string of full length; a plain literal would be cut at its zero
    // byte, before the FF and the bar.
    controls.Memo1Add("B\x00\xFF|"s);
    dialogs.saveAnswers.push_back(dir / "two.txt");
    core.Click(TButton::BitBtn2);
    // Both lines end in their own CR LF and Save adds one more, so two lines give three. The zero
    // byte and the FF come through unchanged.
    EXPECT_EQ(ReadFile(dir / "two.txt"), "A\r\nB\x00\xFF|\r\n\r\n"s);
    EXPECT_EQ(dialogs.saveRequests.back().fileName, dir / "empty");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Files, SaveCancelledWritesNothing) {
    controls.Memo1Add("A");
    // No answer is queued for this dialog, which here has the effect of a cancel.
    core.Click(TButton::BitBtn2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Files, SaveIntoAMissingFolderShowsTheErrorAndKeepsTheTranscript) {
    controls.Memo1Add("A");
    dialogs.saveAnswers.push_back(dir / "gone/t.txt");
    core.Click(TButton::BitBtn2);
    EXPECT_EQ(LastError(), "Invalid filename.");
    EXPECT_EQ(controls.memo, "A\r\n");
}

TEST_F(Files, BlocksArrivingWhileTheSaveDialogIsOpenAreSaved) {
    core.Click(TButton::BitBtn4);
    Receive(ShortReply(0x5A, 0, 10));
    dialogs.saveAnswers.push_back(dir / "t.txt");
    // The block arrives before the dialog hands back its path, so Save has to read the transcript
    // after the dialog closes; a copy taken earlier would lack it.
    dialogs.whileShowing = [&] { Receive(DataReply(0x5A, 0, 9, "during")); };
    core.Click(TButton::BitBtn2);
    EXPECT_NE(ReadFile(dir / "t.txt").find("during\r\n"), std::string::npos);
}

TEST_F(Files, BlocksGoToTheCaptureFileOnlyWhileTheBoxIsTicked) {
    ChooseCapture(dir / "c");
    core.Click(TButton::BitBtn4);
    Receive(ShortReply(0x5A, 0, 10));
    Receive(DataReply(0x5A, 0, 9, "one|two"));
    // Unticking in the middle of a download ends the copying to the file, and what was captured
    // before stays there.
    ClickCheckBox1();
    Receive(DataReply(0x5A, 0, 9, "not captured"));
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "one\r\ntwo\r\n");
    EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
