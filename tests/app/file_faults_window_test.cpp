// File faults through the window that need no mount and no root: /dev/full as a full disk,
// a read-only file as a file that cannot be written.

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
#include "support/read_only_file.h"
#include "support/reply_builder.h"
#include "support/scripted_form.h"

namespace {

// The line is already open when a test body starts, and StartDownload reads both request frames
// off the peer, so that a later Receive sees just what the program sends after the block.
class FileFaultsWindow : public WindowOnALine {
protected:
    FileFaultsWindow() { OpenLine(); }
    void StartDownload() {
        form->BitBtn4->click();
        ASSERT_EQ(peer.Receive(13), RequestFrame(0, 0));
        Receive(ShortReply(0x5A, 0, 10));
        ASSERT_EQ(peer.Receive(13), RequestFrame(0x5A, 1));
    }
    // The block's handling ended at the failing step: shown, but no request and no timer.
    void ExpectHalted() {
        EXPECT_EQ(form->BitBtn4->text(), "Stop");
        EXPECT_EQ(form->Core().Exchange().LinkState, com::Downloading);
        EXPECT_EQ(form->Core().Exchange().ReplyTimer, 0);
        EXPECT_NE(form->Memo1->Text().find("block\r\n"), std::string::npos);
        // GetSum serves as a probe: had the halted block still sent its request, that frame,
        // RequestFrame(0x5A, 2), would be read here first and the comparison would fail.
        form->BitBtn5->click();
        EXPECT_EQ(peer.Receive(13), RequestFrame(0x5A, 1)) << "GetSum's is the next frame";
    }

    TempDir dir;
};

TEST_F(FileFaultsWindow, FullDeviceAsCaptureFileHaltsTheDownloadWithDiskFull) {
    // The program adds ".TXT" to the chosen name "c", so the link must carry the full name to be
    // the file that is opened.
    std::filesystem::create_symlink("/dev/full", dir / "c.TXT");
    ChooseCapture(dir / "c");
    ASSERT_EQ(LastError(), "") << "creating empties the device, which succeeds";
    StartDownload();
    Receive(DataReply(0x5A, 0, 9, "block"));
    EXPECT_EQ(LastError(), "Disk full.");
    ExpectHalted();
}

TEST_F(FileFaultsWindow, SaveToAFullDeviceShowsDiskFull) {
    form->Memo1Add("line");
    dialogs->saveAnswers.push_back("/dev/full");
    form->BitBtn2->click();
    EXPECT_EQ(LastError(), "Disk full.");
}

TEST_F(FileFaultsWindow, ReadOnlyFileCannotBecomeTheCaptureFileNorBeAppendedTo) {
    ReadOnlyFile file("c.TXT", "kept");
    REQUIRE_READ_ONLY_FILE(file);
    ChooseCapture(file.Path());
    EXPECT_EQ(LastError(), "File access denied.");
    // The failed creation leaves the box ticked and the name set, so the download below tries to
    // append to the same file and fails a second time.
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->Core().CaptureFileName, file.Path());
    EXPECT_EQ(form->IN_CMD->text(), "") << "IN_CMD shows only a file that was created";

    StartDownload();
    // Both failures give the same message; without this clear, the first one could pass for the
    // second.
    dialogs->errors.clear();
    Receive(DataReply(0x5A, 0, 9, "block"));
    EXPECT_EQ(LastError(), "File access denied.");
    ExpectHalted();
    EXPECT_EQ(ReadFile(file.Path()), "kept");
}

}  // namespace
