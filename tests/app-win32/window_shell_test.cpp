// What the Win32 shell adds around the window's logic: the transcript's two faces, the
// wiring of clicks and of the SaveToFile box, the error box of a port that cannot open.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "app/win32/readable_text.h"
#include "app/win32/win32_dialogs.h"
#include "support/reply_builder.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;
using namespace std::string_literals;

// Google Test builds a new fixture for each test, so every test starts with its own window and an
// empty transcript. The window's boxes go to ScriptedDialogs, which records each request and
// supplies the answer, so no test waits for a user.
class Win32Shell : public testing::Test {
protected:
    Win32Shell() { form = MakeScriptedForm(dialogs); }
    HWND Of(TControl control) const { return form->Control(control); }
    // The EDIT as the user sees it, once the pending lines have reached it.
    std::wstring Shown() {
        Pump(*form);
        return WindowText(Of(Memo1));
    }

    // Set by MakeScriptedForm in the constructor and not freed here. Tests read the recorded
    // requests through it and put their answers in it before the click.
    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

struct ReadableCase {
    const char* name;
    std::string bytes;
    std::wstring shown;
};

TEST(Win32ReadableText, ControlCharactersAsReplacementAndTheRestInTheAnsiCodePage) {
    // Some wide literals are split after \xFFFD because a hex escape takes in every hex digit that
    // follows, and b is one. The s suffix on the NUL case keeps the bytes after the NUL, which a
    // plain literal would lose on conversion to std::string.
    const ReadableCase cases[] = {
        {"CR LF breaks the line", "a\r\nb", L"a\r\nb"},
        {"lone CR", "a\rb",
         L"a\xFFFD"
         L"b"},
        {"lone LF", "a\nb",
         L"a\xFFFD"
         L"b"},
        {"CR CR LF", "a\r\r\n", L"a\xFFFD\r\n"},
        {"NUL", "a\0b"s,
         L"a\xFFFD"
         L"b"},
        {"DEL and 0x01", "\x7F\x01", L"\xFFFD\xFFFD"},
        {"tab stays", "a\tb", L"a\tb"},
        {"empty lines", "\r\n\r\n", L"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableText(c.bytes), c.shown) << c.name;
    }
    // The code page's characters, not Latin-1's: in 1252, 0x80 is the euro sign, not a control.
    const std::string high = "\x80\xB0\xE9\xFF";
    wchar_t expected[8] = {};
    MultiByteToWideChar(CP_ACP, 0, high.data(), 4, expected, 8);
    // A code page may map a byte to a control in U+0080 to U+009F, and those are expected as the
    // replacement character. Under 1252 the byte 0x80 becomes U+20AC, outside that range, and
    // stays.
    for (wchar_t& c : expected) {
        if (c >= 0x80 && c <= 0x9F) {
            c = L'\xFFFD';
        }
    }
    EXPECT_EQ(ReadableText(high), std::wstring(expected, 4));
    if (GetACP() == 1252) {
        EXPECT_EQ(ReadableText("\x80"), L"\x20AC");
    }
}

TEST(Win32SaveDialog, FilterSplitAtThePipeAndEndedTwice) {
    const std::wstring filter = CommonDialogFilter("TXT Files|*.TXT");
    // The explicit length keeps the embedded NULs: 9 for "TXT Files", 1 NUL, 5 for "*.TXT" and 2
    // closing NULs make 17.
    EXPECT_EQ(filter, std::wstring(L"TXT Files\0*.TXT\0\0", 17));
}

TEST_F(Win32Shell, TranscriptKeepsExactBytesAndShowsThemReadably) {
    form->Memo1Add("Start... 12/16/26 10:00:00");
    form->Memo1Add("fix \x00\x01|\xB0"s);
    EXPECT_EQ(form->Memo1Text(), "Start... 12/16/26 10:00:00\r\nfix \x00\x01|\xB0\r\n"s);
    // The stored bytes stay as they came and only the view substitutes: NUL and 0x01 become
    // U+FFFD. The last character needs an ANSI code page that has U+00B0 at 0xB0, as 1252 does.
    EXPECT_EQ(Shown(), L"Start... 12/16/26 10:00:00\r\nfix \xFFFD\xFFFD|\x00B0\r\n");
}

// An EDIT would stop at 30,000 characters; a download holds megabytes.
TEST_F(Win32Shell, TranscriptHoldsAndShowsEveryLineOfALongDownload) {
    // With the CR LF that Memo1Add appends, each line takes 100 bytes, so 2000 lines make 200,000,
    // and as many characters in the view.
    const std::string line(98, 'x');
    for (int i = 0; i < 2000; ++i) {
        form->Memo1Add(line);
    }
    EXPECT_EQ(form->Memo1Text().size(), 200000u);
    EXPECT_EQ(Shown().size(), 200000u);
}

TEST_F(Win32Shell, ClearEmptiesBothTheBytesAndTheView) {
    form->Memo1Add("one");
    // Pumping here brings "one" into the view while "two" is added without a pump, so the clear
    // has to deal with a line already shown and one that may still be pending.
    Pump(*form);
    form->Memo1Add("two");
    Click(Of(BitBtn3));
    EXPECT_EQ(form->Memo1Text(), "");
    EXPECT_EQ(Shown(), L"");
    form->Memo1Add("three");
    EXPECT_EQ(Shown(), L"three\r\n");
}

// nMax is the last row, counted from zero and inclusive, so the lowest position is nMax - nPage +
// 1: with 200 rows and a page of 20 that is 199 - 20 + 1 = 180.
SCROLLINFO ScrollBarOf(HWND window) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &bar);
    return bar;
}

TEST_F(Win32Shell, TranscriptFollowsItsEndUnlessScrolledBack) {
    TMemo& memo = form->Transcript();
    for (int i = 0; i < 200; ++i) {
        form->Memo1Add("line " + std::to_string(i));
    }
    Pump(*form);
    SCROLLINFO bar = ScrollBarOf(Of(Memo1));
    // With 200 lines of one row each, this holds as long as the view shows fewer than 50 rows.
    EXPECT_GT(bar.nPos, 150);
    EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1) << "not at the end";
    EXPECT_EQ(memo.FirstVisibleLine(), static_cast<size_t>(bar.nPos));

    // Scrolling away from the end stops the following, so the next line must leave the view at row
    // 0. SB_BOTTOM further down starts it again.
    SendMessageW(Of(Memo1), WM_VSCROLL, SB_TOP, 0);
    form->Memo1Add("while reading the top");
    Pump(*form);
    EXPECT_EQ(memo.FirstVisibleLine(), 0u);
    EXPECT_EQ(ScrollBarOf(Of(Memo1)).nPos, 0);

    SendMessageW(Of(Memo1), WM_VSCROLL, SB_BOTTOM, 0);
    form->Memo1Add("back at the end");
    Pump(*form);
    bar = ScrollBarOf(Of(Memo1));
    EXPECT_EQ(memo.FirstVisibleLine(), static_cast<size_t>(bar.nMax - int(bar.nPage) + 1));
    EXPECT_GT(memo.FirstVisibleLine(), static_cast<size_t>(bar.nPos - 1));
}

// Each reply sets the total; only a change reaches the box, which then neither repaints nor
// is announced for nothing. A text put there by anyone else is replaced at once.
TEST_F(Win32Shell, TheTotalBoxShowsEveryValueAndIsLeftAloneWhenItStaysTheSame) {
    platform::TComm& comm = form->Core().Comm1;
    // Hands a reply straight to the port's receive handler, so no open port is needed and the
    // total is set before the call returns.
    const auto receive = [&](const Bytes& reply) {
        comm.OnReceiveData(&comm, reply.data(), static_cast<uint16_t>(reply.size()));
    };
    com::TLoggerSession& session = form->Core().Session();
    struct Step {
        const char* name;
        const wchar_t* setFromOutside;  // before the window sets its value, if any
        std::function<void()> setsTheTotal;
        const char* value;
        bool repaints;
    };
    const Step steps[] = {
        {"first value", nullptr, [&] { session.StartDownload(); }, "...", true},
        {"a new value", nullptr, [&] { receive(ShortReply(1, 0, 120)); }, "120", true},
        {"the same again", nullptr, [&] { receive(DataReply(1, 0, 120, "r")); }, "120", false},
        {"changed from outside, then the same", L"tampered",
         [&] { receive(DataReply(1, 0, 120, "r")); }, "120", false},
        {"a value back to an earlier one", nullptr, [&] { session.AskTotal(); }, "...", true},
    };
    HWND box = Of(Edit1);
    for (const Step& step : steps) {
        if (step.setFromOutside) {
            SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.setFromOutside));
        }
        // Paints whatever is still pending, the text set from outside included, so that an update
        // region found after the step comes from the step itself.
        UpdateWindow(box);
        ASSERT_FALSE(GetUpdateRect(box, nullptr, FALSE)) << step.name << ": painted beforehand";
        step.setsTheTotal();
        EXPECT_EQ(Narrow(WindowText(box)), step.value) << step.name;
        // Checked before the test pumps any messages, since painting would empty the update region
        // and hide the difference.
        EXPECT_EQ(GetUpdateRect(box, nullptr, FALSE) != FALSE, step.repaints) << step.name;
    }
}

// The lines of a reply are laid out a little later, after its request; nothing waits for that.
TEST_F(Win32Shell, LinesOfAReplyReachTheScrollRangeOnTheirOwnAndTheViewFollowsTheEnd) {
    TMemo& memo = form->Transcript();
    for (int i = 0; i < 200; ++i) {
        memo.LinesAddBeforeRequest("record " + std::to_string(i));
    }
    // Stands in for the end of the receive handler, which releases the lines held back by
    // LinesAddBeforeRequest.
    memo.ReplyHandled();
    SCROLLINFO bar{};
    const bool laidOut = WaitFor(*form, [&] {
        bar = ScrollBarOf(Of(Memo1));
        return bar.nMax + 1 == 200 && bar.nPos == bar.nMax - static_cast<int>(bar.nPage) + 1;
    });
    EXPECT_TRUE(laidOut) << "range " << bar.nMax + 1 << ", position " << bar.nPos;
    EXPECT_EQ(memo.FirstVisibleLine(), static_cast<size_t>(bar.nPos));
}

// Nothing is set going for them, not even a timer, until the reply's handler has returned.
TEST_F(Win32Shell, TheLinesOfAReplyWaitForItsHandlerToReturn) {
    TMemo& memo = form->Transcript();
    // The range of an empty transcript is read rather than assumed, and serves as the mark for
    // "nothing laid out yet".
    const SCROLLINFO empty = ScrollBarOf(Of(Memo1));
    for (int i = 0; i < 100; ++i) {
        memo.LinesAddBeforeRequest("record " + std::to_string(i));
    }
    PumpFor(*form, 200);  // far past the 10 ms a timer set for them would take
    EXPECT_EQ(ScrollBarOf(Of(Memo1)).nMax, empty.nMax) << "laid out before the handler returned";
    // The call carries no bytes. What counts is that the handler runs and returns, which releases
    // the 100 waiting lines.
    form->Core().Comm1.OnReceiveData(&form->Core().Comm1, nullptr, 0);  // a handler returns
    const bool laidOut = WaitFor(*form, [&] { return ScrollBarOf(Of(Memo1)).nMax + 1 == 100; });
    EXPECT_TRUE(laidOut) << "range " << ScrollBarOf(Of(Memo1)).nMax + 1;
}

TEST_F(Win32Shell, ALineAddedDirectlyBringsTheWaitingLinesOfAReplyWithIt) {
    TMemo& memo = form->Transcript();
    for (int i = 0; i < 100; ++i) {
        memo.LinesAddBeforeRequest("record " + std::to_string(i));
    }
    form->Memo1Add("End... ");
    Pump(*form);
    // The 100 waiting lines and the one added directly, each one row high.
    EXPECT_EQ(ScrollBarOf(Of(Memo1)).nMax + 1, 101);
}

TEST_F(Win32Shell, TheEndKeyTakesTheWaitingLinesOfAReplyAtOnce) {
    TMemo& memo = form->Transcript();
    for (int i = 0; i < 200; ++i) {
        memo.LinesAddBeforeRequest("record " + std::to_string(i));
    }
    // SendMessageW returns only after the key is handled, and nothing is pumped before the check,
    // so the waiting lines must be laid out within the key's own handling.
    SendMessageW(Of(Memo1), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(memo.TopRow(), 200 - memo.RowsInView());
}

// Long lines wrap: one line of many rows leaves room for fewer lines in the view.
TEST_F(Win32Shell, TranscriptWrapsALongLineIntoRowsOfTheViewsWidth) {
    const int rowsInView = static_cast<int>(ScrollBarOf(Of(Memo1)).nPage);
    ASSERT_GT(rowsInView, 5);
    // Leaves two rows free. A long line kept to one row would still fit, so a scroll position
    // above zero afterwards proves that it was wrapped.
    for (int i = 0; i < rowsInView - 2; ++i) {
        form->Memo1Add("short");
    }
    Pump(*form);
    SCROLLINFO bar = ScrollBarOf(Of(Memo1));
    EXPECT_EQ(bar.nMax - static_cast<int>(bar.nPage) + 1, 0) << "everything fits so far";
    form->Memo1Add(std::string(2000, 'w'));  // no space to break at, as records may be
    Pump(*form);
    bar = ScrollBarOf(Of(Memo1));
    EXPECT_GT(bar.nMax - static_cast<int>(bar.nPage) + 1, 0) << "the long line took one row";
}

TEST_F(Win32Shell, TickingSaveToFileAndCancellingUnticksTheBoxOnce) {
    // No answer is scripted, which counts as cancelling. Unticking the box runs its handler again,
    // and a second save request would mean that this run had opened the dialog too.
    Click(Of(CheckBox1));
    EXPECT_EQ(dialogs->saveRequests.size(), 1u) << "the nested run must end at once";
    EXPECT_EQ(SendMessageW(Of(CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(WindowText(Of(IN_CMD)), L"");
}

TEST_F(Win32Shell, TickingSaveToFileCreatesTheFileAndShowsItsPath) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // The process id keeps test programs running at the same time from sharing a file. The name
    // has no extension, so the checks below also show that .TXT is added.
    const std::string path =
        Narrow(folder) + "trelvik-win32-shell-" + std::to_string(GetCurrentProcessId());
    dialogs->saveAnswers = {path};
    Click(Of(CheckBox1));
    // The message reads errors[0] only when the assertion fails, and then the list is not empty.
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].text;
    EXPECT_EQ(SendMessageW(Of(CheckBox1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Narrow(WindowText(Of(IN_CMD))), path + ".TXT");
    EXPECT_EQ(GetFileAttributesA((path + ".TXT").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    DeleteFileA((path + ".TXT").c_str());
}

// No COM32 is mapped in the test prefix.
TEST_F(Win32Shell, OpeningAPortThatIsNotThereShowsTheErrorAndChangesNothing) {
    // Index 31 is COM32, as the list starts at COM1. CB_SETCURSEL sends the parent no
    // CBN_SELCHANGE, so the choice has to reach the window's state without that notice.
    SendMessageW(Of(ComboBox1), CB_SETCURSEL, 31, 0);
    Click(Of(BitBtn1));
    EXPECT_EQ(form->Core().State().Text(ComboBox1), "COM32");
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(dialogs->errors[0].text, "Error opening serial port.");
    EXPECT_EQ(dialogs->errors[0].title, form->Core().ApplicationTitle());
    EXPECT_EQ(WindowText(Of(BitBtn1)), L"Open");
    // The command buttons must still be disabled after the failed attempt, just as the caption
    // must still offer "Open".
    for (TControl button : {BitBtn4, BitBtn5, BitBtn6}) {
        EXPECT_FALSE(IsWindowEnabled(Of(button))) << kControls[button].name;
    }
}

}  // namespace
