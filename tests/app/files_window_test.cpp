// "SaveToFile" and "Save" through the window, with every file failure shown in the box.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "app/form1.h"
#include "app/memo.h"
#include "form/text_files.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scratch_mount.h"
#include "support/scripted_form.h"
#include "support/wait.h"

namespace {

using namespace std::string_literals;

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

class FilesWindow : public testing::Test {
protected:
    FilesWindow() { form = MakeScriptedForm(dialogs); }
    // Ticks "SaveToFile" and confirms `path` in the dialog.
    void ChooseCapture(const std::string& path) {
        dialogs->saveAnswers.push_back(path);
        form->CheckBox1->setChecked(true);
    }
    // Opens a line so the command buttons work, and feeds replies as the component would.
    void OpenLine() {
        ports.Link("COM1", peer.SlavePath());
        form->BitBtn1->click();
        ASSERT_EQ(form->BitBtn1->text(), "Close");
    }
    void Receive(const Bytes& chunk) {
        form->Core().Comm1.OnReceiveData(&form->Core().Comm1, chunk.data(),
                                         static_cast<uint16_t>(chunk.size()));
    }
    void StartDownload() {
        form->BitBtn4->click();
        Receive(ShortReply(0x5A, 0, 10));
    }
    std::string LastError() const {
        return dialogs->errors.empty() ? "" : dialogs->errors.back().text;
    }

    TempDir dir;
    PortsFolder ports;
    PtyPeer peer;
    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(FilesWindow, TickingCreatesTheCaptureFileEmptyAndShowsItsPath) {
    WriteFile(dir / "track.TXT", "old data");
    ChooseCapture(dir / "track");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->Core().CaptureFileName, dir / "track.TXT");
    EXPECT_EQ(ReadFile(dir / "track.TXT"), "") << "emptied without a question";
    EXPECT_EQ(form->IN_CMD->text().toStdString(), dir / "track.TXT");
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].filter, "TXT Files|*.TXT");
    EXPECT_EQ(dialogs->saveRequests[0].fileName, "") << "no name at the first use";
}

TEST_F(FilesWindow, CancelUnticksAndCreatesNothing) {
    dialogs->saveAnswers.push_back(std::nullopt);
    form->CheckBox1->setChecked(true);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(dialogs->saveRequests.size(), 1u) << "the nested run asks nothing";
    EXPECT_TRUE(form->Core().CaptureFileName.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(FilesWindow, UntickingKeepsThePathAndTickingAgainOffersTheLastName) {
    ChooseCapture(dir / "first");
    form->CheckBox1->setChecked(false);
    EXPECT_EQ(form->IN_CMD->text().toStdString(), dir / "first.TXT");
    EXPECT_EQ(form->Core().CaptureFileName, dir / "first.TXT");
    dialogs->saveAnswers.push_back(std::nullopt);
    form->CheckBox1->setChecked(true);
    ASSERT_EQ(dialogs->saveRequests.size(), 2u);
    EXPECT_EQ(dialogs->saveRequests[1].fileName, dir / "first") << "the path last confirmed";
    EXPECT_EQ(form->Core().CaptureFileName, dir / "first.TXT");
}

TEST_F(FilesWindow, SaveWritesTheTranscriptThenOneMoreCrLf) {
    dialogs->saveAnswers.push_back(dir / "empty");
    form->BitBtn2->click();
    EXPECT_EQ(ReadFile(dir / "empty"), "\r\n") << "no extension added for Save";
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.TXT"));

    form->Memo1Add("A");
    form->Memo1Add("B\x00\xFF|"s);
    dialogs->saveAnswers.push_back(dir / "two.txt");
    form->BitBtn2->click();
    EXPECT_EQ(ReadFile(dir / "two.txt"), "A\r\nB\x00\xFF|\r\n\r\n"s);
    EXPECT_EQ(dialogs->saveRequests.back().fileName, dir / "empty");
}

TEST_F(FilesWindow, SaveCancelledWritesNothing) {
    form->Memo1Add("A");
    form->BitBtn2->click();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(FilesWindow, BlocksArrivingWhileTheSaveDialogIsOpenAreSaved) {
    OpenLine();
    StartDownload();
    dialogs->saveAnswers.push_back(dir / "t.txt");
    dialogs->whileShowing = [&] { Receive(DataReply(0x5A, 0, 9, "during")); };
    form->BitBtn2->click();
    EXPECT_NE(ReadFile(dir / "t.txt").find("during\r\n"), std::string::npos);
}

TEST_F(FilesWindow, CaptureFileThatCannotBeCreated) {
    ChooseCapture(dir / "kept");
    form->CheckBox1->setChecked(false);
    ChooseCapture(dir / "gone/track");
    EXPECT_EQ(LastError(), "Invalid filename.");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->Core().CaptureFileName, dir / "gone/track.TXT");
    EXPECT_EQ(form->IN_CMD->text().toStdString(), dir / "kept.TXT") << "the path before";
}

TEST_F(FilesWindow, DeletedCaptureFileHaltsTheDownloadAndKeepsWhatWasAppended) {
    OpenLine();
    ChooseCapture(dir / "c");
    StartDownload();
    Receive(DataReply(0x5A, 0, 9, "one"));
    std::filesystem::rename(dir / "c.TXT", dir / "moved.TXT");
    Receive(DataReply(0x5A, 0, 9, "two"));
    EXPECT_EQ(LastError(), "File not found.");
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    EXPECT_EQ(form->Core().Exchange().LinkState, com::Downloading);
    EXPECT_EQ(form->Core().Exchange().ReplyTimer, 0);
    EXPECT_EQ(ReadFile(dir / "moved.TXT"), "one\r\n");
    EXPECT_NE(form->Memo1->Text().find("two\r\n"), std::string::npos);
}

TEST_F(FilesWindow, ReadOnlyCaptureFileIsAccessDenied) {
    ScratchMount disk(64 * 1024);
    REQUIRE_SCRATCH_MOUNT(disk);
    OpenLine();
    ChooseCapture(disk / "c.TXT");
    ASSERT_TRUE(disk.MakeReadOnly());
    StartDownload();
    Receive(DataReply(0x5A, 0, 9, "one"));
    EXPECT_EQ(LastError(), "File access denied.");
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
}

TEST_F(FilesWindow, FullDiskShowsDiskFullAndLosesNothingWrittenBefore) {
    ScratchMount disk(64 * 1024);
    REQUIRE_SCRATCH_MOUNT(disk);
    OpenLine();
    ChooseCapture(disk / "c.TXT");
    StartDownload();
    Receive(DataReply(0x5A, 0, 9, "first block"));
    disk.Fill();
    // The file's last page may still take a block or two before the disk refuses.
    for (int block = 0; block < 5 && dialogs->errors.empty(); ++block) {
        Receive(DataReply(0x5A, 0, 9, std::string(2000, 'x')));
    }
    EXPECT_EQ(LastError(), "Disk full.");
    EXPECT_EQ(ReadFile(disk / "c.TXT").substr(0, 13), "first block\r\n");

    dialogs->saveAnswers.push_back(disk / "saved.txt");
    form->BitBtn2->click();
    EXPECT_EQ(LastError(), "Disk full.") << "Save on a full disk";
}

}  // namespace
