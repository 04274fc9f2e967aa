// "SaveToFile" and "Save" through the real window and port: the check box raises its handler
// when the program unticks it, and file failures during a download reach the box.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "app/window_on_a_line.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scratch_mount.h"
#include "support/scripted_form.h"
#include "support/wait.h"

namespace {

class FilesWindow : public WindowOnALine {
protected:
    // The request frames are not compared here; these tests look at files and at the window's
    // state. The line is not opened by the fixture either, so a test calls OpenLine() before this.
    void StartDownload() {
        form->BitBtn4->click();
        Receive(ShortReply(0x5A, 0, 10));
    }

    TempDir dir;
};

TEST_F(FilesWindow, CancelUnticksAndCreatesNothing) {
    dialogs->saveAnswers.push_back(std::nullopt);
    form->CheckBox1->setChecked(true);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(dialogs->saveRequests.size(), 1u) << "the nested run asks nothing";
    EXPECT_TRUE(form->Core().CaptureFileName.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(FilesWindow, DeletedCaptureFileHaltsTheDownloadAndKeepsWhatWasAppended) {
    OpenLine();
    ChooseCapture(dir / "c");
    StartDownload();
    Receive(DataReply(0x5A, 0, 9, "one"));
    // Renaming takes the file away under its chosen name but keeps its bytes readable, so the test
    // can show that "one" was written and that "two" went neither there nor into a new file.
    std::filesystem::rename(dir / "c.TXT", dir / "moved.TXT");
    Receive(DataReply(0x5A, 0, 9, "two"));
    EXPECT_EQ(LastError(), "File not found.");
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    EXPECT_EQ(form->Core().Exchange().LinkState, com::Downloading);
    EXPECT_EQ(form->Core().Exchange().ReplyTimer, 0);
    EXPECT_EQ(ReadFile(dir / "moved.TXT"), "one\r\n");
    // The block is shown before it is appended, so its line is in the transcript although the
    // append failed.
    EXPECT_NE(form->Memo1->Text().find("two\r\n"), std::string::npos);
}

TEST_F(FilesWindow, ReadOnlyCaptureFileIsAccessDenied) {
    ScratchMount disk(64 * 1024);
    REQUIRE_SCRATCH_MOUNT(disk);
    OpenLine();
    ChooseCapture(disk / "c.TXT");
    // The order matters: the capture file has to be created while the disk is still writable, so
    // that the append is the step that fails.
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
        // A block adds 2002 bytes with its CR LF. After the 13 bytes of the first block, two more
        // make 4017 and still fit a page of 4096; the third needs 6019. The loop ends at the first
        // error because the download has halted by then.
        Receive(DataReply(0x5A, 0, 9, std::string(2000, 'x')));
    }
    EXPECT_EQ(LastError(), "Disk full.");
    // 13 is the 11 characters of "first block" and its CR LF.
    EXPECT_EQ(ReadFile(disk / "c.TXT").substr(0, 13), "first block\r\n");

    dialogs->saveAnswers.push_back(disk / "saved.txt");
    form->BitBtn2->click();
    EXPECT_EQ(LastError(), "Disk full.") << "Save on a full disk";
}

}  // namespace
