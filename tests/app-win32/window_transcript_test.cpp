// The transcript view driven as a user drives it: scroll bar, wheel, mouse, keys, clipboard,
// and as a screen reader reads it.

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "app/win32/readable_text.h"
#include "app/win32/uia_text_interfaces.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

// Words that wrap: a line of about 12,000 characters is many views tall.
std::string LongLine(size_t length) {
    // Each piece ends in a comma and a space, which gives the view places to wrap. The last piece
    // is cut wherever the length falls: a length of 20 takes three pieces of 9 characters, 27 in
    // all, and keeps "N52.370, N52.371, N5".
    std::string line;
    for (int i = 0; line.size() < length; ++i) {
        line += "N52.37" + std::to_string(i) + ", ";
    }
    return line.substr(0, length);
}

// The model ends a line with a single LF, while the clipboard and the window text use CR LF, so
// expected text goes through here before it is compared. "a\nb", three units, becomes four. Units
// are carried over one by one, since wchar_t has 16 bits on Windows.
std::wstring WithCrLf(const std::u16string& shown) {
    std::wstring text;
    for (char16_t c : shown) {
        if (c == u'\n') {
            text += L'\r';
        }
        text += static_cast<wchar_t>(c);
    }
    return text;
}

// Returns an empty string when the clipboard can't be opened, holds no Unicode text or can't be
// locked, so a caller can't tell these apart. The handle still belongs to the clipboard: it is
// locked, copied from and unlocked, but not freed.
std::wstring Clipboard(HWND owner) {
    std::wstring text;
    if (OpenClipboard(owner)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return text;
}

// Run before a copy under test, so that text left by an earlier copy can't pass for the new one.
void EmptyTheClipboard(HWND owner) {
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// A key pressed with Ctrl or Shift held, as the view reads the modifiers from the key state.
void KeyWith(HWND view, WPARAM key, BYTE modifier) {
    BYTE state[256];
    GetKeyboardState(state);
    // The old byte is put back afterwards, or later mouse and key messages of the same case would
    // be read as if the modifier were still held.
    const BYTE old = state[modifier];
    // The high bit of a key's byte means that it is down. SendMessageW to a window of this thread
    // returns only after the key is handled, so the state set here holds for just that one
    // message.
    state[modifier] = 0x80;
    SetKeyboardState(state);
    SendMessageW(view, WM_KEYDOWN, key, 0);
    state[modifier] = old;
    SetKeyboardState(state);
}

// Client coordinates, as the mouse button and move messages carry them; each must fit in 16 bits.
// RangeFromPoint takes screen coordinates instead, so its callers convert with ClientToScreen.
LPARAM Point(POINT at) {
    return MAKELPARAM(at.x, at.y);
}

// Every case gets a form of its own, so the transcript starts without lines from another case. The
// helpers turn positions in the model into points, and model text into window text, so that a case
// can compare what the view does with what the model holds.
class Win32Transcript : public testing::Test {
protected:
    Win32Transcript() : form(MakeScriptedForm(dialogs)), view(form->Control(Memo1)) {
        HDC dc = GetDC(view);
        // The row height is measured with the view's own font, because a fresh DC has the system
        // font selected. The old font goes back in before the DC is released.
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(view, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        rowHeight = metrics.tmHeight + metrics.tmExternalLeading;
        SelectObject(dc, old);
        ReleaseDC(view, dc);
    }
    TMemo& Memo() { return form->Transcript(); }
    const TTranscript& Model() { return form->Transcript().Transcript(); }
    void Add(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            form->Memo1Add(line);
        }
        // One pump after the whole batch, so the view handles its pending messages before a case
        // looks at it.
        Pump(*form);
    }
    // Where a user points to reach `position`, which must be in view.
    POINT At(size_t position) {
        // The x is one pixel inside the character, past the left margin of 4, and the y is the
        // middle of the row, below the top margin of 2. With rows 16 high, the third row in view
        // gives y = 2 + 2 * 16 + 8 = 42. The two checks report a row out of view but don't stop
        // the case, and the point is then of no use.
        const size_t row = Model().RowNumberOf(position);
        EXPECT_GE(row, Memo().TopRow());
        EXPECT_LT(row, Memo().TopRow() + Memo().RowsInView());
        return {4 + static_cast<LONG>(Model().XOf(position)) + 1,
                2 + static_cast<LONG>(row - Memo().TopRow()) * rowHeight + rowHeight / 2};
    }
    std::wstring Shown(size_t from, size_t to) { return WithCrLf(Model().Shown(from, to)); }
    std::wstring CopiedWithCtrlC() {
        // Emptied first, so a Ctrl+C that copies nothing gives an empty string and not the
        // previous selection.
        EmptyTheClipboard(view);
        KeyWith(view, 'C', VK_CONTROL);
        return Clipboard(view);
    }
    SCROLLINFO Bar() {
        SCROLLINFO bar{};
        // GetScrollInfo fails unless the size is filled in beforehand.
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_ALL;
        GetScrollInfo(view, SB_VERT, &bar);
        return bar;
    }

    ScriptedDialogs* dialogs;
    // Declared before view because members are initialised in this order, and view is asked of the
    // finished form.
    std::unique_ptr<TForm1> form;
    HWND view;
    int rowHeight = 1;
};

TEST_F(Win32Transcript, ALineThreeViewsTallCanBeReadToItsLastRow) {
    const std::string tall = LongLine(12000);
    Add({"before", tall, "after"});
    const size_t rowsInView = Memo().RowsInView();
    const size_t first = Model().RowStart(1), last = Model().RowStart(2) - 1;
    ASSERT_GE(last - first + 1, 3 * rowsInView) << "not three views tall";
    // The scroll bar reaches every row.
    SCROLLINFO bar = Bar();
    // A scroll bar's nMax is itself a valid position, so rows 0 to nMax make nMax + 1 rows.
    EXPECT_EQ(static_cast<size_t>(bar.nMax) + 1, Model().RowCount());
    EXPECT_EQ(bar.nPage, rowsInView);
    // Row by row from the top: each row of the line comes into view in turn.
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    // Runs while the tall line's last row is still below the view, which shows rows TopRow to
    // TopRow + rowsInView - 1. With 10 rows in view and the last row 35, it stops at top row 26,
    // showing 26 to 35. The step count doubles as the expected top row, so a line down that moves
    // by none or by two fails at once.
    for (size_t step = 0; Memo().TopRow() + rowsInView <= last; ++step) {
        ASSERT_EQ(Memo().TopRow(), step);
        SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_LT(step, Model().RowCount()) << "stuck";
    }
    // Its last row, pointed at and selected to its end, reads as the line's end.
    const TRowSpan lastRow = Model().Row(last);
    // A row's begin and end count from the start of its line, so the line's start is added to get
    // a position in the whole text.
    const size_t lineStart = Model().Text().LineStart(1);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(lineStart + lastRow.begin)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(lineStart + lastRow.begin)));
    // The click has put the caret at the start of the row, and Shift+End extends the selection
    // from there to the row's end.
    KeyWith(view, VK_END, VK_SHIFT);
    EXPECT_EQ(CopiedWithCtrlC(), Shown(lineStart + lastRow.begin, lineStart + lastRow.end));
    EXPECT_TRUE(Shown(lineStart + lastRow.begin, lineStart + tall.size()).size() > 0);
    // The row ends where its line does, before the line break, so the copy above has no CR LF at
    // its end.
    EXPECT_EQ(lineStart + lastRow.end, Model().Text().LineEnd(1));
}

TEST_F(Win32Transcript, ADragSelectsAcrossAWrappedLineAndCtrlCCopiesWhatIsShown) {
    const std::string wrapped = LongLine(600);
    Add({"alpha beta", wrapped, "gamma"});
    ASSERT_GE(Model().RowStart(2) - Model().RowStart(1), 3u) << "not wrapped";
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    const size_t from = 6;  // "beta"
    const size_t to = Model().Text().LineStart(1) + Model().Row(Model().RowStart(1) + 2).begin +
                      3;  // in the third row
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(from)));
    // A stop on the way: "alpha beta" and its line break take positions 0 to 10, so 16 is already
    // in the wrapped line. The last move decides where the selection ends.
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, Point(At(from + 10)));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, Point(At(to)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(to)));
    const std::wstring copied = CopiedWithCtrlC();
    EXPECT_EQ(copied, Shown(from, to));
    // Six units: the four letters of "beta" and the CR LF that stands for the one line break
    // crossed.
    EXPECT_EQ(copied.substr(0, 6), L"beta\r\n");

    // Shift+click moves the free end; a double click takes a word, a third click the line.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Point(At(8)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(8)));
    // The drag began at 6 and that end stays fixed, so moving the free end to 8 leaves positions 6
    // and 7.
    EXPECT_EQ(CopiedWithCtrlC(), L"be");
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(2)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(2)));
    // Windows sends a double click as down, up, double click, up; the second press doesn't arrive
    // as WM_LBUTTONDOWN.
    SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(At(2)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(2)));
    EXPECT_EQ(CopiedWithCtrlC(), L"alpha");
    // There is no message for a third click. It comes as a plain WM_LBUTTONDOWN, and the view has
    // to recognise it by its following the double click at the same point. Nothing may be put
    // between them that would make it a new first click.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(2)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(2)));
    EXPECT_EQ(CopiedWithCtrlC(), L"alpha beta");
    // Ctrl+A, and "Copy all" takes everything whatever is selected.
    KeyWith(view, 'A', VK_CONTROL);
    EXPECT_EQ(CopiedWithCtrlC(), Shown(0, Model().Length()));
    EXPECT_EQ(Memo().ShownText(), Shown(0, Model().Length()));
}

TEST_F(Win32Transcript, SixWheelStepsOfMinus40ScrollAsFarAsTwoOfMinus120) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    Add(lines);
    // Rows per notch is a user setting, so the expected distances are computed from it; 3 stands
    // if the setting can't be read.
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // The setting can also mean a whole page for each notch, given as a huge number, which this
    // turns away. Below 10, two notches scroll at most 18 rows, a small part of the 100 lines.
    ASSERT_LT(perNotch, 10u);
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < 2; ++i) {
        // The high word is the wheel's turn: 120 is one notch, and a negative value scrolls
        // towards the end.
        SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    }
    const size_t byNotches = Memo().TopRow();
    EXPECT_EQ(byNotches, 2 * perNotch);
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < 6; ++i) {
        // A third of a notch. At 3 rows a notch each step is one whole row, but at 2 it is two
        // thirds of a row, so the view must carry the part left over from message to message. Six
        // steps of 40 make 240, the same two notches.
        SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, -40), 0);
    }
    EXPECT_EQ(Memo().TopRow(), byNotches);
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Memo().TopRow(), byNotches - perNotch);
}

TEST_F(Win32Transcript, ScreenReadersSeeAReadOnlyTextHoldingTheLines) {
    Add({"Start... 12/16/26 10:00:00", "N52.37021,E004.89210|N52.37022,E004.89211"});
    // Succeeds also when COM is already running on this thread, and must be balanced by
    // CoUninitialize in either case.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IAccessible* accessible = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(view, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible)),
        S_OK);
    // CHILDID_SELF asks about the object itself and not about one of its children; the same
    // variant serves all the calls below.
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role, state;
    ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    ASSERT_EQ(accessible->get_accState(self, &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY);
    BSTR value = nullptr;
    ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
    // The last line ends in CR LF like the others. The length comes from the BSTR itself, not from
    // a search for its terminating null.
    EXPECT_EQ(std::wstring(value, SysStringLen(value)),
              L"Start... 12/16/26 10:00:00\r\nN52.37021,E004.89210|N52.37022,E004.89211\r\n");
    // The caller owns the returned string. It is freed here because the next call writes a new
    // pointer over it.
    SysFreeString(value);
    // A line added later is in the value too.
    Add({"End... 12/16/26 10:05:00"});
    ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
    EXPECT_NE(std::wstring(value, SysStringLen(value)).find(L"End... 12/16/26 10:05:00\r\n"),
              std::wstring::npos);
    SysFreeString(value);
    // Released before CoUninitialize, as an interface may not be used once its apartment is
    // closed.
    accessible->Release();
    CoUninitialize();
}

TEST_F(Win32Transcript, TextLengthIsWhatTheTextHolds) {
    // A byte above 0x7F, an empty line and a line break inside one added string: cases where the
    // length of the window's text could differ from the number of bytes added.
    Add({"caf\xE9", "", "two\r\nlines"});
    const auto length = SendMessageW(view, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_EQ(static_cast<size_t>(length), WindowText(view).size());
    EXPECT_EQ(WindowText(view).substr(0, 6), L"caf\x00E9\r\n");
    // A short buffer takes what fits, and its end.
    wchar_t shortBuffer[5];
    // The size passed includes the terminating null, so a buffer of 5 takes 4 characters, and the
    // returned count leaves the null out.
    EXPECT_EQ(SendMessageW(view, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(shortBuffer)), 4);
    EXPECT_EQ(std::wstring(shortBuffer), L"caf\x00E9");
}

// UI Automation. Wine's client side finds the element from the window and reads its
// properties; its text pattern calls are stubs, so the text is read from the view's element and
// its ranges directly, as the automation core would call them.

// The client calls, looked up at run time as the program does.
struct UiaClient {
    HRESULT(WINAPI* NodeFromHandle)(HWND, HANDLE*) = nullptr;
    HRESULT(WINAPI* GetPropertyValue)(HANDLE, PROPERTYID, VARIANT*) = nullptr;
    BOOL(WINAPI* NodeRelease)(HANDLE) = nullptr;

    UiaClient() {
        // Without the library the pointers stay null, so a caller has to check them before use.
        // The library is not unloaded, which keeps the pointers good after this object is gone.
        HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
        if (!core) {
            return;
        }
        NodeFromHandle = reinterpret_cast<decltype(NodeFromHandle)>(
            reinterpret_cast<void (*)()>(GetProcAddress(core, "UiaNodeFromHandle")));
        GetPropertyValue = reinterpret_cast<decltype(GetPropertyValue)>(
            reinterpret_cast<void (*)()>(GetProcAddress(core, "UiaGetPropertyValue")));
        NodeRelease = reinterpret_cast<decltype(NodeRelease)>(
            reinterpret_cast<void (*)()>(GetProcAddress(core, "UiaNodeRelease")));
    }
};

// What a screen reader on another thread reads: the window's thread answers while it pumps.
struct ClientRead {
    HWND view;
    PROPERTYID property;
    // Both results start as failures, so a call that was not reached can't be taken for a success.
    HRESULT found = E_FAIL;
    HRESULT read = E_FAIL;
    VARIANT value{};
    // Set after the other fields are written. Being atomic, it also makes those writes visible to
    // the thread that sees it turn true.
    std::atomic<bool> done{false};
};

DWORD WINAPI ReadProperty(void* parameter) {
    auto* read = static_cast<ClientRead*>(parameter);
    // Looked up once, on the first call, and shared by later threads; C++ makes this
    // initialisation thread-safe. The pointers are called without a check, so a case must know
    // that the library is there before it starts this thread.
    static const UiaClient client;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HANDLE node = nullptr;
    read->found = client.NodeFromHandle(read->view, &node);
    if (SUCCEEDED(read->found)) {
        // The value now belongs to the ClientRead. A string in it has to be cleared by whoever
        // reads it.
        read->read = client.GetPropertyValue(node, read->property, &read->value);
        client.NodeRelease(node);
    }
    CoUninitialize();
    // The last use of the structure: once this is true the waiting thread may delete it.
    read->done = true;
    return 0;
}

class Win32TranscriptAutomation : public Win32Transcript {
protected:
    void SetUp() override {
        // COM has to be running on this thread before the element is asked for. TearDown closes it
        // again.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        element = Memo().AutomationProvider();
        ASSERT_NE(element, nullptr) << "no uiautomationcore.dll";
        IUnknown* pattern = nullptr;
        ASSERT_EQ(element->GetPatternProvider(uia::kTextPattern, &pattern), S_OK);
        ASSERT_NE(pattern, nullptr);
        // The query gives text a reference of its own, so the one in pattern can be released
        // straight after.
        ASSERT_EQ(pattern->QueryInterface(__uuidof(ITextProvider), reinterpret_cast<void**>(&text)),
                  S_OK);
        pattern->Release();
    }
    // googletest runs this even when an assertion in SetUp fails, hence the null checks. Ranges go
    // first, then the pattern and the element, and COM is closed when no interface is left. The
    // form is still there at this point, except in a case that destroyed it itself.
    void TearDown() override {
        for (ITextRangeProvider* range : held) {
            range->Release();
        }
        if (text) {
            text->Release();
        }
        if (element) {
            element->Release();
        }
        CoUninitialize();
    }
    // Released at the end of the case.
    ITextRangeProvider* Hold(ITextRangeProvider* range) {
        // Takes over the caller's reference without adding one, so a range may be handed in only
        // once. Null passes through, which lets a case wrap the result of a search that found
        // nothing.
        if (range) {
            held.push_back(range);
        }
        return range;
    }
    ITextRangeProvider* Document() {
        ITextRangeProvider* range = nullptr;
        EXPECT_EQ(text->get_DocumentRange(&range), S_OK);
        return Hold(range);
    }
    // An empty range at `position`.
    ITextRangeProvider* Caret(size_t position) {
        ITextRangeProvider* range = Document();
        int moved = 0;
        // The document range is first folded to an empty one at 0. Then the end moves before the
        // start: for position 3 the range goes from [0, 0] to [0, 3] to [3, 3]. Moving the start
        // first would push the end along to 3, and the end's own move would then take it to 6. A
        // line break counts as one character here, as in the model.
        range->MoveEndpointByRange(TextPatternRangeEndpoint_End, range,
                                   TextPatternRangeEndpoint_Start);
        EXPECT_EQ(range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Character,
                                            static_cast<int>(position), &moved),
                  S_OK);
        EXPECT_EQ(range->MoveEndpointByUnit(TextPatternRangeEndpoint_Start, TextUnit_Character,
                                            static_cast<int>(position), &moved),
                  S_OK);
        return range;
    }
    static std::wstring TextOf(ITextRangeProvider* range, int maxLength = -1) {
        BSTR got = nullptr;
        EXPECT_EQ(range->GetText(maxLength, &got), S_OK);
        // A null BSTR is an empty string, and SysFreeString accepts it too.
        std::wstring text(got ? got : L"", got ? SysStringLen(got) : 0);
        SysFreeString(got);
        return text;
    }
    // Where `position` of the model is in the text a screen reader reads, as in WM_GETTEXT's.
    size_t Offset(size_t position) { return ReaderText(Model()).OffsetOf(position); }
    // Where `range` begins, in offsets.
    size_t BeginOf(ITextRangeProvider* range) {
        // Measured as the length of the text between the document's start and the range's start,
        // so the result counts CR LF as two. With "ab cd" as the first line, a range at position
        // 6, the start of the second line, begins at offset 7.
        ITextRangeProvider* start = Document();
        start->MoveEndpointByRange(TextPatternRangeEndpoint_End, start,
                                   TextPatternRangeEndpoint_Start);
        return TextOf(Span(start, range)).size();
    }
    // From the start of `from` to the start of `to`.
    ITextRangeProvider* Span(ITextRangeProvider* from, ITextRangeProvider* to) {
        // Works on a clone, so neither argument is changed. `to` should not begin before `from`,
        // since an end moved back over the start takes the start with it.
        ITextRangeProvider* span = nullptr;
        EXPECT_EQ(from->Clone(&span), S_OK);
        span->MoveEndpointByRange(TextPatternRangeEndpoint_End, to, TextPatternRangeEndpoint_Start);
        return Hold(span);
    }

    // Left, top, width and height of each box on the screen.
    static std::vector<double> Boxes(ITextRangeProvider* range) {
        std::vector<double> values;
        SAFEARRAY* boxes = nullptr;
        EXPECT_EQ(range->GetBoundingRectangles(&boxes), S_OK);
        // Starts at -1 so that an array whose bound can't be read gives no values. The numbers
        // come in fours, one four for each box.
        LONG upper = -1;
        SafeArrayGetUBound(boxes, 1, &upper);
        for (LONG i = 0; i <= upper; ++i) {
            double value = 0;
            SafeArrayGetElement(boxes, &i, &value);
            values.push_back(value);
        }
        SafeArrayDestroy(boxes);
        return values;
    }
    // The one range in `ranges`, which it destroys.
    ITextRangeProvider* OnlyRangeOf(SAFEARRAY* ranges) {
        // These bounds describe an empty array, so a failed query is reported as "not one range".
        // The case goes on after that report, and the result may be null, so callers that go on to
        // use the range should check it.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(ranges, 1, &lower);
        SafeArrayGetUBound(ranges, 1, &upper);
        EXPECT_EQ(upper, lower) << "not one range";
        IUnknown* first = nullptr;
        ITextRangeProvider* range = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(ranges, &lower, &first)) && first) {
            first->QueryInterface(__uuidof(ITextRangeProvider), reinterpret_cast<void**>(&range));
            // Reading an element out of the array adds a reference, which is dropped here. The
            // range has its own from the query and outlives the array.
            first->Release();
        }
        SafeArrayDestroy(ranges);
        return Hold(range);
    }

    IRawElementProviderSimple* element = nullptr;
    ITextProvider* text = nullptr;
    // Owned references, one for each entry, released in TearDown.
    std::vector<ITextRangeProvider*> held;
};

TEST_F(Win32TranscriptAutomation, AClientFindsAReadOnlyDocumentFromTheWindow) {
    const UiaClient client;
    // The thread started below calls these without a check, so a missing one must stop the case
    // here.
    ASSERT_NE(client.NodeFromHandle, nullptr);
    ASSERT_NE(client.GetPropertyValue, nullptr);
    auto* read = new ClientRead{view, uia::kControlType};
    HANDLE thread = CreateThread(nullptr, 0, ReadProperty, read, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The other thread's request is answered by this one, so it has to keep handling messages.
    // Blocking on the thread handle instead would leave both waiting for each other.
    const bool done = WaitFor(*form, [&] { return read->done.load(); });
    CloseHandle(thread);
    ASSERT_TRUE(done) << "the client got no answer";  // the thread may still use it: not freed
    EXPECT_EQ(read->found, S_OK);
    EXPECT_EQ(read->read, S_OK);
    EXPECT_EQ(read->value.vt, VT_I4);
    EXPECT_EQ(read->value.lVal, uia::kDocumentControlType);
    delete read;
    // The element itself says the same, and that its text is read-only.
    VARIANT type;
    ASSERT_EQ(element->GetPropertyValue(uia::kControlType, &type), S_OK);
    EXPECT_EQ(type.vt, VT_I4);
    EXPECT_EQ(type.lVal, uia::kDocumentControlType);
    VARIANT readOnly;
    ASSERT_EQ(Document()->GetAttributeValue(uia::kIsReadOnlyAttribute, &readOnly), S_OK);
    EXPECT_EQ(readOnly.vt, VT_BOOL);
    EXPECT_EQ(readOnly.boolVal, VARIANT_TRUE);
}

TEST_F(Win32TranscriptAutomation, TheDocumentHoldsTheLinesAndUnitsExpandToRowsAndLines) {
    const std::string tall = LongLine(3000);
    Add({"Start... 12/16/26 10:00:00", tall, "End... 12/16/26 10:05:00"});
    const size_t tallStart = Model().Text().LineStart(1), tallEnd = Model().Text().LineEnd(1);
    // Two row boundaries or more, so the second row is a full one with text of the same line
    // before and after it.
    ASSERT_GE(Model().RowNumberOf(tallEnd) - Model().RowNumberOf(tallStart), 2u) << "no wrap";
    EXPECT_EQ(TextOf(Document()), Shown(0, Model().Length()));
    // 26 characters of text and the CR LF make 28.
    EXPECT_EQ(TextOf(Document()).substr(0, 28), L"Start... 12/16/26 10:00:00\r\n");
    const TRowSpan second = Model().Row(Model().RowNumberOf(tallStart) + 1);
    const size_t inSecondRow = tallStart + second.begin + 3;
    // A line here is a row as shown: inside the wrapped line it stops at the row's end without a
    // line break, while the short first line is one row and takes its CR LF along. A paragraph is
    // a whole line with its break, hence tallEnd + 1. A page gives the whole document.
    struct Case {
        TextUnit unit;
        size_t at;
        std::wstring expected;
    } cases[] = {
        {TextUnit_Character, inSecondRow, Shown(inSecondRow, inSecondRow + 1)},
        {TextUnit_Line, inSecondRow, Shown(tallStart + second.begin, tallStart + second.end)},
        {TextUnit_Paragraph, inSecondRow, Shown(tallStart, tallEnd + 1)},
        {TextUnit_Paragraph, 3, L"Start... 12/16/26 10:00:00\r\n"},
        {TextUnit_Line, 3, L"Start... 12/16/26 10:00:00\r\n"},
        {TextUnit_Word, 2, L"Start... "},
        {TextUnit_Document, inSecondRow, Shown(0, Model().Length())},
        {TextUnit_Page, 0, Shown(0, Model().Length())},
    };
    for (const Case& c : cases) {
        ITextRangeProvider* range = Caret(c.at);
        EXPECT_EQ(range->ExpandToEnclosingUnit(c.unit), S_OK);
        EXPECT_EQ(TextOf(range), c.expected) << "unit " << c.unit << " at " << c.at;
    }
    // A wrapped row's box ends where the row does.
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    ITextRangeProvider* row = Caret(inSecondRow);
    row->ExpandToEnclosingUnit(TextUnit_Line);
    const std::vector<double> box = Boxes(row);
    ASSERT_EQ(box.size(), 4u);
    const int left = static_cast<int>(Model().XOf(tallStart + second.begin));
    // The end of the second row is the same position as the start of the third. The `true` asks
    // for it as a row's end; taken as a start it would lie at the left edge, and the width would
    // not be positive.
    const int right = static_cast<int>(Model().XOf(tallStart + second.end, true));
    EXPECT_GT(right, left);
    EXPECT_EQ(box[2], right - left);
}

TEST_F(Win32TranscriptAutomation, MovesCountWhatTheyMovedAcrossAWrappedLineAndAtBothEnds) {
    const std::string tall = LongLine(3000);
    Add({"ab cd", tall, "xy"});
    const size_t length = Model().Length();
    const size_t tallStart = Model().Text().LineStart(1);
    const size_t tallRow = Model().RowNumberOf(tallStart);
    const TRowSpan third = Model().Row(tallRow + 2);
    const size_t thirdRow = tallStart + third.begin;
    // `moved` is the signed count of units really moved, which is smaller than `count` when the
    // text runs out. From length - 2, five characters on finds only "y" and the line break, so it
    // is 2. `begin` is a position in the model. Going back from the middle of a unit counts the
    // step to its own start: a row back from thirdRow + 1 is thirdRow, and the second step reaches
    // the row above.
    struct Case {
        const char* what;
        size_t at;
        bool endpoint;  // moves the end alone; else the empty range
        TextUnit unit;
        int count;
        int moved;
        size_t begin;
    } cases[] = {
        {"a character on", 0, false, TextUnit_Character, 1, 1, 1},
        {"no character before the start", 0, false, TextUnit_Character, -1, 0, 0},
        {"to the end and no further", length - 2, false, TextUnit_Character, 5, 2, length},
        {"words, each with the space after it", 0, false, TextUnit_Word, 2, 2, 6},
        {"a word back from its middle", 4, false, TextUnit_Word, -1, -1, 3},
        {"rows of a wrapped line", tallStart, false, TextUnit_Line, 2, 2, thirdRow},
        {"rows back", thirdRow + 1, false, TextUnit_Line, -2, -2,
         tallStart + Model().Row(tallRow + 1).begin},
        {"paragraphs", 1, false, TextUnit_Paragraph, 2, 2, Model().Text().LineStart(2)},
        {"no paragraph before the first", 0, false, TextUnit_Paragraph, -3, 0, 0},
        {"the document", 5, false, TextUnit_Document, 1, 1, length},
        {"an end no further than the end", length - 1, true, TextUnit_Character, 3, 1, length - 1},
        {"an end back over the start", 4, true, TextUnit_Character, -2, -2, 2},
    };
    for (const Case& c : cases) {
        ITextRangeProvider* range = Caret(c.at);
        // A count that no case expects, so a call that leaves it unwritten is noticed.
        int moved = 99;
        if (c.endpoint) {
            ASSERT_EQ(
                range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, c.unit, c.count, &moved),
                S_OK);
        } else {
            ASSERT_EQ(range->Move(c.unit, c.count, &moved), S_OK);
        }
        EXPECT_EQ(moved, c.moved) << c.what;
        // BeginOf counts CR LF as two units and the model counts it as one, so the expected
        // position is converted before the two are compared.
        EXPECT_EQ(BeginOf(range), Offset(c.begin)) << c.what;
    }
    // A whole character moves as a whole and not past the last one.
    ITextRangeProvider* last = Caret(length - 1);
    int moved = 99;
    last->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Character, 1, &moved);
    ASSERT_EQ(TextOf(last), L"\r\n") << "CR LF, one character";
    EXPECT_EQ(last->Move(TextUnit_Character, 1, &moved), S_OK);
    EXPECT_EQ(moved, 0);
    // The range keeps its width of one character, so from the final line break it comes to cover
    // the "y" before it.
    EXPECT_EQ(last->Move(TextUnit_Character, -1, &moved), S_OK);
    EXPECT_EQ(moved, -1);
    EXPECT_EQ(TextOf(last), L"y");
}

TEST_F(Win32TranscriptAutomation, TextIsCutAtItsLengthAndRangesOutliveAClear) {
    Add({"N52.37021,E004.89210", "N52.37022,E004.89211"});
    ITextRangeProvider* document = Document();
    EXPECT_EQ(TextOf(document, 5), L"N52.3");
    EXPECT_EQ(TextOf(document, 0), L"");
    BSTR bad = nullptr;
    // -1 is how a caller asks for the whole text; another negative length is an error.
    EXPECT_EQ(document->GetText(-2, &bad), E_INVALIDARG);
    // Lines added leave a range where it was.
    ITextRangeProvider* second = Caret(Model().Text().LineStart(1));
    second->ExpandToEnclosingUnit(TextUnit_Paragraph);
    Add({"N52.37023,E004.89212"});
    EXPECT_EQ(TextOf(second), L"N52.37022,E004.89211\r\n");
    // A Clear leaves it empty at the start; it moves in the lines that come after.
    Memo().Clear();
    EXPECT_EQ(TextOf(second), L"");
    EXPECT_EQ(TextOf(document), L"");
    Add({"abc"});
    int moved = 99;
    EXPECT_EQ(
        second->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Character, 2, &moved),
        S_OK);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(TextOf(second), L"ab");
    // Emptied by the Clear, the old document range is now a point at the start.
    EXPECT_EQ(TextOf(document), L"");
    // The text is now the single paragraph "abc", so one paragraph on is the end of the text, and
    // that counts as a move.
    EXPECT_EQ(document->Move(TextUnit_Paragraph, 1, &moved), S_OK);
    EXPECT_EQ(moved, 1);
}

TEST_F(Win32TranscriptAutomation, ARangeSelectsAndIsFoundByItsText) {
    Add({"Start... 12/16/26 10:00:00", "End... 12/16/26 10:05:00"});
    ITextRangeProvider* found = nullptr;
    BSTR needle = SysAllocString(L"12/16/26");
    // The two flags are search backwards and ignore case. Both lines hold the date, and backwards
    // the one in the second line is met first, 7 characters in, after "End... ".
    ASSERT_EQ(Document()->FindText(needle, TRUE, FALSE, &found), S_OK);
    ASSERT_NE(Hold(found), nullptr);
    EXPECT_EQ(BeginOf(found), Offset(Model().Text().LineStart(1) + 7));
    SysFreeString(needle);
    needle = SysAllocString(L"END...");
    ASSERT_EQ(Document()->FindText(needle, FALSE, TRUE, &found), S_OK);
    ASSERT_NE(Hold(found), nullptr);
    EXPECT_EQ(TextOf(found), L"End...");
    ASSERT_EQ(Document()->FindText(needle, FALSE, FALSE, &found), S_OK);
    // Finding nothing is not an error: the call succeeds and gives a null range.
    EXPECT_EQ(found, nullptr);
    SysFreeString(needle);
    ITextRangeProvider* word = Caret(2);
    word->ExpandToEnclosingUnit(TextUnit_Word);
    ASSERT_EQ(word->Select(), S_OK);
    EXPECT_EQ(Memo().SelectedText(), L"Start... ");
    SAFEARRAY* selection = nullptr;
    ASSERT_EQ(text->GetSelection(&selection), S_OK);
    ITextRangeProvider* selected = OnlyRangeOf(selection);
    ASSERT_NE(selected, nullptr);
    BOOL same = FALSE;
    // These are two different objects; Compare looks at whether they cover the same text.
    ASSERT_EQ(selected->Compare(word, &same), S_OK);
    EXPECT_TRUE(same);
    // Where the word is drawn, on the screen; the whole text takes a box for each row.
    const std::vector<double> box = Boxes(word);
    // The same margins as in At, here turned into screen coordinates because the boxes are given
    // on the screen.
    POINT origin{4, 2};
    ClientToScreen(view, &origin);
    // "Start... " takes positions 0 to 8, so its box runs from the x of 0 to the x of 9.
    const int left = static_cast<int>(Model().XOf(0)), right = static_cast<int>(Model().XOf(9));
    const std::vector<double> expected{
        static_cast<double>(origin.x + left), static_cast<double>(origin.y),
        static_cast<double>(right - left), static_cast<double>(rowHeight)};
    EXPECT_EQ(box, expected);
    EXPECT_EQ(Boxes(Document()).size(), 2u * 4);
}

TEST_F(Win32TranscriptAutomation, TheVisibleRangeAndAPointAreWhatTheViewShows) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        lines.push_back("N52.37" + std::to_string(i) + ",E004.89210");
    }
    Add(lines);
    // Adding lines has scrolled the view to the end, so the visible text begins inside the
    // document and runs to its last character.
    ASSERT_GT(Memo().TopRow(), 0u) << "the view does not follow the end";
    SAFEARRAY* visible = nullptr;
    ASSERT_EQ(text->GetVisibleRanges(&visible), S_OK);
    ITextRangeProvider* shown = OnlyRangeOf(visible);
    ASSERT_NE(shown, nullptr);
    const TRowSpan top = Model().Row(Memo().TopRow());
    const size_t topStart = Model().Text().LineStart(top.line) + top.begin;
    EXPECT_EQ(BeginOf(shown), Offset(topStart));
    EXPECT_EQ(TextOf(shown), Shown(topStart, Model().Length()));
    // The point a user points at reads as the position there.
    const size_t position = topStart + 4;
    // Four characters into the top row, so it is sure to be in view, as At requires.
    POINT at = At(position);
    ClientToScreen(view, &at);
    ITextRangeProvider* pointed = nullptr;
    ASSERT_EQ(
        text->RangeFromPoint({static_cast<double>(at.x), static_cast<double>(at.y)}, &pointed),
        S_OK);
    EXPECT_EQ(BeginOf(Hold(pointed)), Offset(position));
    EXPECT_EQ(TextOf(pointed), L"");
    // A range scrolled into view from the top brings the first line up.
    ASSERT_EQ(Caret(0)->ScrollIntoView(TRUE), S_OK);
    EXPECT_EQ(Memo().TopRow(), 0u);
}

// A download's end in view, and its long first line not measured yet (it is at idle): a reader
// asking about the first line measures it, and the top rows still read what they show.
TEST_F(Win32TranscriptAutomation, APointInTheTopRowsReadsTheRowShownThereAfterAReaderReadTheStart) {
    std::vector<std::string> lines{LongLine(3000)};
    for (int i = 0; i < 200; ++i) {
        lines.push_back("N52.37" + std::to_string(i) + ",E004.89210");
    }
    Add(lines);
    // Gives the text offset of what is shown at height y in the view, a few pixels in from the
    // left edge.
    const auto pointed = [&](LONG y) {
        POINT at{10, y};
        ClientToScreen(view, &at);
        ITextRangeProvider* range = nullptr;
        EXPECT_EQ(
            text->RangeFromPoint({static_cast<double>(at.x), static_cast<double>(at.y)}, &range),
            S_OK);
        return BeginOf(Hold(range));
    };
    // Taken before anything asks about the first line. It is an offset in the text and not a row
    // number, since row numbers below the first line change once that line is found to take many
    // rows.
    const size_t shown = pointed(2 + rowHeight / 2);
    ITextRangeProvider* first = Caret(0);
    // Finding the row at position 0 needs the long line's wrapping, so this is the request that
    // adds rows above the ones in view.
    ASSERT_EQ(first->ExpandToEnclosingUnit(TextUnit_Line), S_OK);
    EXPECT_EQ(pointed(2 + rowHeight / 2), shown);
    EXPECT_EQ(pointed(0), shown) << "the margin above the top row";
    // The view's top row is that row still, and the visible text begins with it.
    const size_t position = ReaderText(Model()).PositionAt(shown);
    EXPECT_EQ(Model().RowNumberOf(position), Memo().TopRow());
    const TRowSpan top = Model().Row(Memo().TopRow());
    SAFEARRAY* visible = nullptr;
    ASSERT_EQ(text->GetVisibleRanges(&visible), S_OK);
    EXPECT_EQ(BeginOf(OnlyRangeOf(visible)),
              Offset(Model().Text().LineStart(top.line) + top.begin));
}

// One text for every reader: UI Automation's offsets are WM_GETTEXT's and the MSAA value's.
TEST_F(Win32TranscriptAutomation, TheDocumentIsTheWindowTextOffsetForOffset) {
    Add({"Start... 12/16/26 10:00:00", "$GPRMC,123519,A,4807.038,N\r\n$GPGGA,123520",
         "End... 12/16/26 10:05:00"});
    const std::wstring window = WindowText(view);
    EXPECT_EQ(TextOf(Document()), window);
    IAccessible* accessible = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(view, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible)),
        S_OK);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = nullptr;
    ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
    EXPECT_EQ(std::wstring(value, SysStringLen(value)), window);
    SysFreeString(value);
    accessible->Release();
    // A text found on the last line begins where WM_GETTEXT has it.
    BSTR needle = SysAllocString(L"End...");
    ITextRangeProvider* found = nullptr;
    ASSERT_EQ(Document()->FindText(needle, FALSE, FALSE, &found), S_OK);
    SysFreeString(needle);
    ASSERT_NE(Hold(found), nullptr);
    // The index found in the window's text counts UTF-16 units, CR LF as two, which is also how
    // BeginOf counts.
    EXPECT_EQ(BeginOf(found), window.find(L"End..."));
    // And a line read as a paragraph ends with the window's CR LF.
    ITextRangeProvider* line = Caret(Model().Text().LineStart(2) + 1);
    line->ExpandToEnclosingUnit(TextUnit_Paragraph);
    EXPECT_EQ(TextOf(line), L"$GPGGA,123520\r\n");
    EXPECT_EQ(BeginOf(line), window.find(L"$GPGGA"));
}

// A reader moving by words stops at each word's start; a decimal stays one word.
TEST_F(Win32TranscriptAutomation, AWordIsAWordWithTheMarksAfterIt) {
    Add({"$GPRMC,123519,A,4807.038,N", "Start... 12/16/26"});
    // A comma stays with the word before it, and so does the slash of a date, which makes three
    // words of "12/16/26". A line's last word takes the CR LF.
    const std::wstring expected[] = {L"$GPRMC,",   L"123519,", L"A,",  L"4807.038,", L"N\r\n",
                                     L"Start... ", L"12/",     L"16/", L"26\r\n"};
    ITextRangeProvider* word = Caret(0);
    ASSERT_EQ(word->ExpandToEnclosingUnit(TextUnit_Word), S_OK);
    // Inside this loop `text` is the expected word and hides the fixture's text provider.
    for (const std::wstring& text : expected) {
        EXPECT_EQ(TextOf(word), text);
        int moved = 0;
        // A range of one word that moves by a word covers the next whole word, so there is no need
        // to expand it again. After the last word the move has nowhere to go, and its count is not
        // looked at.
        word->Move(TextUnit_Word, 1, &moved);
    }
}

// After a download the view shows the end, and so does the caret a reader finds at the focus.
TEST_F(Win32TranscriptAutomation, TheCaretFollowsTheEndUntilTheUserPutsItElsewhere) {
    std::vector<std::string> lines{"Start... 12/16/26 10:00:00"};
    for (int i = 0; i < 100; ++i) {
        lines.push_back("N52.37" + std::to_string(i) + ",E004.89210");
    }
    Add(lines);
    // Reads the selection as a screen reader would and gives the offset where it begins, after
    // checking that it is a single empty range.
    const auto caret = [&] {
        SAFEARRAY* selection = nullptr;
        EXPECT_EQ(text->GetSelection(&selection), S_OK);
        ITextRangeProvider* range = OnlyRangeOf(selection);
        EXPECT_EQ(TextOf(range), L"") << "a caret, not a selection";
        return BeginOf(range);
    };
    // The length of the window's text is the offset just past its last CR LF, the end of the
    // document.
    EXPECT_EQ(caret(), WindowText(view).size());
    Add({"End... 12/16/26 10:05:00"});
    EXPECT_EQ(caret(), WindowText(view).size()) << "it follows";
    // Put at the start, it stays there as lines come.
    ASSERT_EQ(Caret(0)->Select(), S_OK);
    Add({"Start... 12/16/26 10:06:00"});
    // Selecting an empty range has moved the caret away from the end, and lines added after that
    // must not pull it back.
    EXPECT_EQ(caret(), 0u);
}

// The transcript and the read-only boxes show no caption: the design names them.
TEST_F(Win32TranscriptAutomation, ReadersCallTheTranscriptAndTheBoxesByTheirDesignNames) {
    struct Case {
        TControl control;
        const wchar_t* name;
    };
    for (const Case& c :
         {Case{Memo1, L"Transcript"}, Case{Edit1, L"Total"}, Case{IN_CMD, L"Capture file"}}) {
        HWND window = form->Control(c.control);
        IAccessible* accessible = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&accessible)),
                  S_OK);
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
        // A missing name gives a null string, which is compared as an empty one and so fails with
        // a message.
        EXPECT_EQ(std::wstring(name ? name : L""), c.name) << "MSAA";
        SysFreeString(name);
        VARIANT role;
        EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT) << c.name << " is still a text";
        VARIANT state;
        EXPECT_EQ(accessible->get_accState(self, &state), S_OK);
        EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY) << c.name << " is still read-only";
        accessible->Release();
    }
    // The transcript's own element, to a UI Automation client on another thread. Wine's client
    // finds no element for a window without a provider of its own, such as the boxes.
    auto* read = new ClientRead{view, uia::kName};
    HANDLE thread = CreateThread(nullptr, 0, ReadProperty, read, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const bool done = WaitFor(*form, [&] { return read->done.load(); });
    CloseHandle(thread);
    ASSERT_TRUE(done) << "the client got no answer";
    EXPECT_EQ(read->read, S_OK);
    // Checked before bstrVal is read, as that member of the variant is a string only for this
    // type.
    ASSERT_EQ(read->value.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(read->value.bstrVal), L"Transcript");
    // Frees the string the client was given, which deleting the structure would not do.
    VariantClear(&read->value);
    delete read;
}

TEST_F(Win32TranscriptAutomation, AfterTheViewIsGoneHeldObjectsAreNotAvailable) {
    Add({"Start... 12/16/26 10:00:00"});
    ITextRangeProvider* range = Document();
    // Destroys the view while the case still holds references to its element, its text provider
    // and a range. From here on the fixture's Memo(), Model() and view may not be used. The held
    // objects must go on answering with an error, and TearDown still releases them.
    form.reset();
    constexpr HRESULT gone = uia::kElementNotAvailable;
    BSTR got = nullptr;
    EXPECT_EQ(range->GetText(-1, &got), gone);
    // A failed call must leave no string behind, as the caller would not know to free it.
    EXPECT_EQ(got, nullptr);
    int moved = 0;
    EXPECT_EQ(range->Move(TextUnit_Character, 1, &moved), gone);
    EXPECT_EQ(range->Select(), gone);
    ITextRangeProvider* again = nullptr;
    EXPECT_EQ(text->get_DocumentRange(&again), gone);
    VARIANT type;
    EXPECT_EQ(element->GetPropertyValue(uia::kControlType, &type), gone);
    IUnknown* pattern = nullptr;
    EXPECT_EQ(element->GetPatternProvider(uia::kTextPattern, &pattern), gone);
}

}  // namespace
