// A download through the window's own buttons: "Clear" and "Close" while blocks come in.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "app/window_on_a_line.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scripted_form.h"

namespace {

class DownloadWindow : public WindowOnALine {
protected:
    DownloadWindow() { OpenLine(); }
    Bytes NextFrame() { return peer.Receive(13); }
    // "Start", answered by the logger's first reply; the first data request follows.
    void StartDownload() {
        form->BitBtn4->click();
        ASSERT_EQ(NextFrame(), RequestFrame(0, 0));
        Receive(ShortReply(0x5A, 0, 10));
        ASSERT_EQ(NextFrame(), RequestFrame(0x5A, 1));
    }
};

TEST_F(DownloadWindow, ClearEmptiesTheTranscriptAndTheDownloadGoesOn) {
    TempDir dir;
    dialogs->saveAnswers = {dir / "c"};
    form->CheckBox1->setChecked(true);
    StartDownload();
    Receive(DataReply(0x5A, 0, 9, "one"));
    ASSERT_EQ(NextFrame(), RequestFrame(0x5A, 2));

    form->BitBtn3->click();
    EXPECT_EQ(form->Memo1->Text(), "");

    Receive(DataReply(0x5A, 0, 8, "two"));
    EXPECT_EQ(NextFrame(), RequestFrame(0x5A, 3)) << "the download goes on";
    Receive(ShortReply(0x5A, 0, 8));
    const std::string text = form->Memo1->Text();
    EXPECT_EQ(text.rfind("two\r\nEnd... ", 0), 0u) << text;
    EXPECT_EQ(ReadFile(dir / "c.TXT"), "one\r\ntwo\r\n") << "Clear leaves the capture file";
    EXPECT_EQ(form->BitBtn4->text(), "Start");
}

TEST_F(DownloadWindow, CloseKeepsStopAndTheNextPressOnlyRestoresStart) {
    StartDownload();
    form->BitBtn1->click();
    ASSERT_EQ(form->BitBtn1->text(), "Open");
    EXPECT_EQ(form->BitBtn4->text(), "Stop");

    form->BitBtn1->click();  // open again: the buttons work once more
    ASSERT_EQ(form->BitBtn1->text(), "Close");
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    form->BitBtn4->click();
    EXPECT_EQ(form->BitBtn4->text(), "Start");
    EXPECT_EQ(form->Core().Exchange().LinkState, com::Idle);

    // The next frame on the line is GetSum's: the press before it sent nothing.
    form->BitBtn5->click();
    EXPECT_EQ(NextFrame(), RequestFrame(0x5A, 1));
}

}  // namespace
