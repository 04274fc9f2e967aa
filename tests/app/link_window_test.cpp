// The whole window against a small scripted logger on a pseudo-terminal.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <thread>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "app/window_on_a_line.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scripted_form.h"
#include "support/wait.h"

namespace {

using namespace std::string_literals;

class LinkWindow : public WindowOnALine {
protected:
    LinkWindow() { OpenLine(); }
    // Waits (pumping events) for the next command frame from the program.
    Bytes NextFrame(size_t size) {
        // Asks for just the bytes still lacking, so the start of a following frame stays unread
        // for the next call. The short wait of each Receive lets events run in between, without
        // which the program could not send. If the wait runs out, the part that came is returned
        // and the caller's comparison shows it.
        Bytes got;
        WaitFor([&] {
            const Bytes more = peer.Receive(size - got.size(), 5);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= size;
        });
        return got;
    }
    bool TranscriptHas(const std::string& line) {
        // The CR LF makes sure that the line is finished, but its start is not checked: a longer
        // line with the same ending matches too.
        return form->Memo1->Text().find(line + "\r\n") != std::string::npos;
    }
};

TEST_F(LinkWindow, FirstFrameOfAFreshProgramAndGetSum) {
    form->BitBtn5->click();
    // Written out as bytes, so this check does not rest on RequestFrame, which the other tests
    // compare with.
    EXPECT_EQ(ToHex(NextFrame(13)), "40 40 00 0D 90 00 00 00 00 D9 B2 0D 0A");
    EXPECT_EQ(form->Edit1->text(), "...");
    peer.Send(ShortReply(0x5A, 2, 1234));
    EXPECT_TRUE(WaitFor([&] { return form->Edit1->text() == "1234"; }));
    EXPECT_EQ(form->Core().Exchange().LinkState, com::Idle);
}

TEST_F(LinkWindow, ClearLogAnsweredYesShowsTheConfirmation) {
    dialogs->yesNoAnswers = {true};
    form->BitBtn6->click();
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].title, "Notice");
    EXPECT_EQ(NextFrame(13), RequestFrame(0, 0));
    peer.Send(ShortReply(0x11, 0, 300));
    // The 0x11 from the first reply comes back in this request, where the first one still carried
    // 0.
    EXPECT_EQ(NextFrame(13), RequestFrame(0x11, 1, 0xFF, 0xFF));
    peer.Send(ShortReply(0x11, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return TranscriptHas("Clear Track Log Ok!"); }));
}

TEST_F(LinkWindow, ReplySplitByAPauseIsIgnoredAndTheResendFollows) {
    // The halves are two chunks only if the first has been handled before the second comes.
    int chunks = 0;
    auto& comm = form->Core().Comm1;
    // The capture copies the window's own handler before the assignment replaces it, so the
    // wrapper counts a chunk and then lets the program handle it as before.
    comm.OnReceiveData = [&chunks, handler = comm.OnReceiveData](auto* sender, const uint8_t* data,
                                                                 uint16_t length) {
        ++chunks;
        handler(sender, data, length);
    };
    form->BitBtn5->click();
    ASSERT_EQ(NextFrame(13), RequestFrame(0, 0));
    const Bytes reply = ShortReply(0x5A, 0, 77);
    peer.Send(Bytes(reply.begin(), reply.begin() + 7));
    ASSERT_TRUE(WaitFor([&] { return chunks == 1; }));
    peer.Send(Bytes(reply.begin() + 7, reply.end()));
    ASSERT_TRUE(WaitFor([&] { return chunks == 2; }));
    EXPECT_EQ(NextFrame(13), RequestFrame(0, 0)) << "the resend after 12 ticks";
    // Neither half was taken for an answer, so the box still waits; the whole reply to the resend
    // fills it.
    EXPECT_EQ(form->Edit1->text(), "...");
    peer.Send(reply);
    EXPECT_TRUE(WaitFor([&] { return form->Edit1->text() == "77"; }));
}

TEST_F(LinkWindow, DownloadFillsTranscriptAndCaptureFile) {
    TempDir dir;
    // The answer must be in place before the box is ticked, since ticking asks for the name at
    // once.
    dialogs->saveAnswers = {dir / "track"};
    form->CheckBox1->setChecked(true);
    ASSERT_EQ(form->Core().CaptureFileName, dir / "track.TXT");

    form->BitBtn4->click();
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    EXPECT_EQ(NextFrame(13), RequestFrame(0, 0));
    peer.Send(ShortReply(0x5A, 0, 3));
    EXPECT_EQ(NextFrame(13), RequestFrame(0x5A, 1));
    // The bar in the block's text splits it into two lines, "fix 1" and "fix 2".
    peer.Send(DataReply(0x5A, 2, 3, "fix 1|fix 2"));
    EXPECT_EQ(NextFrame(13), RequestFrame(0x5A, 2));
    // The s suffix keeps the zero byte; as a plain C string the text would end before it. The
    // transcript and the file must both hold this byte and the 0xB0 unchanged.
    peer.Send(DataReply(0x5A, 2, 3, "fix 3 \x00\xB0"s));
    EXPECT_EQ(NextFrame(13), RequestFrame(0x5A, 3, 0x00, 0x04));
    peer.Send(ShortReply(0x5A, 0, 3));
    EXPECT_TRUE(WaitFor([&] { return form->BitBtn4->text() == "Start"; }));

    const std::string& text = form->Memo1->Text();
    EXPECT_EQ(text.rfind("Start... ", 0), 0u);
    EXPECT_NE(text.find("\r\nfix 1\r\nfix 2\r\nfix 3 \x00\xB0\r\nEnd... "s), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "track.TXT"), "fix 1\r\nfix 2\r\nfix 3 \x00\xB0\r\n"s);
}

}  // namespace
