/*
 * Turns the messages of one window into a scrolling, selectable, read-only text view. WindowProc
 * finds the TMemo in the window's user data, and OnMessage hands each message to the handler of
 * its group. Added lines go into the model alone; the schedule calls back later, through
 * UpdateRange, MeasureOutOfView, PaintRowsAndBar and TellReaders, to measure, repaint and notify.
 * Painting, hit testing and scrolling all reckon from top_, in rows, and SetRange renews it
 * together with lastMaxTop_, the limit that ScrollTo keeps to. Selection changes pass through
 * Changed, which repaints and tells screen readers.
 */
#include "app/win32/memo.h"

#include <algorithm>
#include <climits>

#include "app/win32/memo_accessible.h"
#include "app/win32/memo_automation.h"
#include "app/win32/uia_core.h"
#include "transcript/scrolling.h"
#include "transcript/wrap.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TMemo";
// The schedule's update as soon as the loop is free, posted to the view itself: many lines may
// come in one event.
constexpr UINT kRangeUpdateMessage = WM_APP + 1;
// The schedule's timers, by their ids.
constexpr UINT_PTR kTimerIds[] = {2, 4, 3};  // update, paint, idle
// In pixels, at the left and the right; TextArea leaves half of it at the top and the bottom.
constexpr int kTextMargin = 4;
// The menu's ids start at 1 because TrackPopupMenu returns 0 when nothing is picked. The window's
// own items are numbered from kFirstExtraCommand by their index, so fixed ids must stay below it.
constexpr UINT_PTR kCopyCommand = 1;
constexpr UINT_PTR kCopyAllCommand = 2;
constexpr UINT_PTR kSelectAllCommand = 3;
constexpr UINT_PTR kFirstExtraCommand = 100;
// The window property that holds the font while no view is attached to the window.
constexpr wchar_t kFontProperty[] = L"TMemoFont";

bool KeyDown(int key) {
    // The high bit of the state means down, which makes the SHORT negative.
    return GetKeyState(key) < 0;
}

// The clipboard wants CR LF between lines.
std::wstring WithCrLf(const std::u16string& shown) {
    std::wstring text;
    // Room for a CR per 32 characters is only an estimate; with shorter lines the string grows as
    // usual.
    text.reserve(shown.size() + shown.size() / 32);
    for (char16_t c : shown) {
        if (c == u'\n') {
            text += L'\r';
        }
        // wchar_t is 16 bits on Windows, so UTF-16 goes over unit by unit, surrogate pairs
        // included.
        text += static_cast<wchar_t>(c);
    }
    return text;
}

// Replaces the clipboard's content with `text`. Once SetClipboardData succeeds the system owns the
// memory, so it is freed here only on the paths where that call was not reached or failed. If
// another program holds the clipboard open, nothing happens.
void PutOnClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) {
        return;
    }
    EmptyClipboard();
    // One character more than the text, for the terminating null that CF_UNICODETEXT requires.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* copy = GlobalLock(memory)) {
            std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(copy));
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) {
                GlobalFree(memory);
            }
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

}  // namespace

const wchar_t* TMemo::WindowClass() {
    // The static's initializer runs once, so later calls only return the name. A failed
    // registration is kept too, and gives null at every call.
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and so no selection by
        // double or triple click. The two redraw styles invalidate the whole client area when its
        // size changes.
        windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));  // IDC_IBEAM
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    return registered ? kWindowClass : nullptr;
}

TMemo::TMemo(HWND window) : window_(window) {
    // Must come before the user data is set: WindowProc still answers WM_GETFONT from the property
    // then. Afterwards the question would come back to this object, whose font_ is still null.
    font_ = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Remeasure();
    UpdateRange();
}

TMemo::~TMemo() {
    // Both objects are reference counted and a screen reader may hold on to them, so Release alone
    // need not end them. They are disconnected first, as they were made with a reference to this
    // view.
    if (accessible_) {
        accessible_->Disconnect();
        accessible_->Release();
    }
    if (automation_) {
        automation_->Disconnect();
        if (const auto disconnect = TUiaCore::Get().DisconnectProvider) {
            disconnect(automation_->Element());
        }
        automation_->Release();
    }
    // With the user data at 0, WindowProc treats the window as one without a view again, and no
    // later message reaches the destroyed object.
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
}

void TMemo::LinesAdd(std::string_view line) {
    model_.Add(line);
}

void TMemo::LinesAddBeforeRequest(std::string_view line) {
    model_.AddHeld(line);
}

void TMemo::ReplyHandled() {
    model_.ReleaseHeld();
}

void TMemo::Clear() {
    // Held lines are released and waiting additions told while the text is still there; after
    // model_.Clear() there would be nothing left to tell of.
    model_.ReleaseHeld();
    schedule_.TellReaders();
    // Taken before the model is emptied, so that clearing an empty transcript raises no text
    // event.
    const bool removed = model_.Length() > 0;
    model_.Clear();
    top_ = 0;
    if (removed && ReaderListening()) {
        RaiseTextChanged();
    }
    schedule_.Changed();
}

std::wstring TMemo::ShownText() const {
    return WithCrLf(model_.AllText());
}

std::wstring TMemo::SelectedText() const {
    return WithCrLf(model_.SelectedText());
}

void TMemo::Copy() const {
    // Without a selection the clipboard keeps what it has, rather than being emptied.
    if (model_.HasSelection()) {
        PutOnClipboard(window_, SelectedText());
    }
}

void TMemo::CopyAll() const {
    PutOnClipboard(window_, ShownText());
}

// What WM_GETTEXT gives: line by line, so that a short buffer costs only what it holds.
size_t TMemo::CopyShown(wchar_t* out, size_t capacity) const {
    const TTranscriptText& text = model_.Text();
    size_t count = 0;
    // Stops at the line where the buffer fills, and may cut between CR and LF. With a capacity of
    // 4 and a first line "abc", three characters are copied, the CR makes four, the LF is left out
    // and the result is 4. The caller adds the terminating null.
    for (size_t line = 0; line < text.LineCount() && count < capacity; ++line) {
        const std::u16string shown = text.ShownLine(line);
        const size_t take = std::min(shown.size(), capacity - count);
        std::copy_n(shown.data(), take, out + count);
        count += take;
        for (const wchar_t c : {L'\r', L'\n'}) {
            if (count < capacity) {
                out[count++] = c;
            }
        }
    }
    return count;
}

void TMemo::Select(size_t anchor, size_t position) {
    Changed(model_.Select(anchor, position));
}

// Every selection change made in this code ends here, with the model's answer whether anything
// changed. Readers are told of the text before the selection event, so that they do not hear of a
// selection in lines they have not been told about.
void TMemo::Changed(bool selectionChanged) {
    if (selectionChanged) {
        InvalidateRect(window_, nullptr, FALSE);
        schedule_.TellReaders();
        RaiseAutomationEvent(uia::kTextSelectionChanged);
    }
}

void TMemo::RaiseAutomationEvent(int event) {
    // Without an element nobody has asked for UI Automation, and without the function the system
    // does not offer it; either way the event is dropped.
    if (automation_) {
        if (const auto raise = TUiaCore::Get().RaiseAutomationEvent) {
            raise(automation_->Element(), event);
        }
    }
}

IRawElementProviderSimple* TMemo::AutomationProvider() {
    if (!automation_) {
        const TUiaCore& core = TUiaCore::Get();
        if (!core.ReturnRawElementProvider) {
            return nullptr;
        }
        // As for the MSAA object: COM carries the calls to this thread.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        automation_ = new TMemoAutomation(*this);
    }
    IRawElementProviderSimple* element = automation_->Element();
    // automation_ keeps its own reference until the destructor; this one is the caller's.
    element->AddRef();
    return element;
}

// Starts or restarts one of the schedule's timers; false means that it could not be started. An
// update due in 0 ms is posted as a message instead, since SetTimer would wait at least
// USER_TIMER_MINIMUM.
bool TMemo::StartTimer(TStreamTimer timer, int ms) {
    const UINT_PTR id = kTimerIds[static_cast<size_t>(timer)];
    if (timer == TStreamTimer::Update && ms == 0) {
        // An update timer still running from before would bring a second update after the posted
        // one.
        KillTimer(window_, id);
        // At most one post is outstanding: the flag stays set until OnUpdateMessage takes the
        // message or StopTimer gives it up, however often the schedule asks.
        if (!updatePosted_) {
            updatePosted_ = PostMessageW(window_, kRangeUpdateMessage, 0, 0) != 0;
        }
        return updatePosted_;
    }
    // A timer id already in use is replaced, so asking again moves the deadline rather than adding
    // a timer.
    return SetTimer(window_, id, std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(ms)),
                    nullptr) != 0;
}

void TMemo::StopTimer(TStreamTimer timer) {
    KillTimer(window_, kTimerIds[static_cast<size_t>(timer)]);
    if (timer == TStreamTimer::Update) {
        // If a new update is posted before the old message arrives, the old one runs it and clears
        // the flag, and the newer one is dropped: still a single update.
        updatePosted_ = false;  // a posted update that still comes is dropped
    }
}

// The client area without its margins: 200 by 100 pixels give 4 to 196 across and 2 to 98 down. A
// window too small for the margins still gets an area of one pixel each way, so that the width and
// height used for measuring stay positive.
RECT TMemo::TextArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    InflateRect(&area, -kTextMargin, -kTextMargin / 2);
    area.right = std::max(area.right, area.left + 1);
    area.bottom = std::max(area.bottom, area.top + 1);
    return area;
}

void TMemo::Remeasure() {
    const RECT area = TextArea();
    const bool any = model_.Text().LineCount() > 0;
    // The line has to be looked up while the rows still have the old layout; after Reset and the
    // model's Remeasure, top_ as a row number would point at other text.
    const size_t topLine = any ? model_.LineAtRow(top_) : 0;
    if (measure_.Reset(font_, area.right - area.left)) {
        // The line at the top stays at the top.
        model_.Remeasure();
        top_ = any ? model_.RowStart(topLine) : 0;
    }
    // Only whole rows count: 100 pixels with rows of 16 give 6. At least 1 is kept for a view
    // lower than a row, as paging and the bar's page build on it.
    rowsInView_ = std::max<size_t>(
        1, static_cast<size_t>(area.bottom - area.top) / static_cast<size_t>(measure_.RowHeight()));
}

size_t TMemo::MaxTop() const {
    return LowestTop(model_.RowCount(), rowsInView_);
}

// The last row may come up to the bottom of the view and no further. The view follows the end
// while it shows the end.
void TMemo::UpdateRange() {
    // Compared with the limit of the last update, not with MaxTop() now: lines added since have
    // raised that, and a view that was at the end would no longer seem to be there.
    const bool atEnd = AtEnd(top_, lastMaxTop_);
    Remeasure();
    // What the view shows and a page more; the rest waits for the view to be idle.
    if (atEnd) {
        // With 20 rows in view, 40 rows are measured, counted from the end here and from the top
        // row in the other case.
        model_.MeasureLastRows(2 * rowsInView_);
    } else {
        model_.MeasureRowsFrom(top_, 2 * rowsInView_);
    }
    SetRange(TopAfterChange(top_, atEnd, MaxTop()));
    if (atEnd) {
        model_.FollowEnd();
    }
}

// A screen reader hears that the text changed; it reads the text anew.
void TMemo::TellReaders(const std::vector<TRange>&) {
    RaiseTextChanged();
}

void TMemo::RaiseTextChanged() {
    // MSAA clients are notified only once the MSAA object exists; RaiseAutomationEvent makes the
    // same check for UI Automation.
    if (accessible_) {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
    }
    RaiseAutomationEvent(uia::kTextChanged);
}

// Lines above the top may take more rows once measured: the line at the top stays there, and a
// view at the end stays at the end.
bool TMemo::MeasureOutOfView(size_t lines) {
    const bool atEnd = AtEnd(top_, lastMaxTop_);
    const size_t topLine = model_.LineAtRow(top_);
    // How many rows of its line lie above the top of the view. If the top is row 10 and its line
    // starts at row 8, that is 2; when measuring moves the line's start to row 11, the view goes
    // to row 13. The inner min keeps the unsigned subtraction from wrapping round.
    const size_t intoLine = top_ - std::min<size_t>(top_, model_.RowStart(topLine));
    const bool more = model_.MeasureSomeRows(lines);
    const size_t maxTop = MaxTop();
    SetRange(atEnd ? maxTop : std::min(model_.RowStart(topLine) + intoLine, maxTop));
    return more;
}

void TMemo::SetRange(size_t top) {
    const size_t maxTop = MaxTop();
    // lastMaxTop_ is stored with the top it limits; ScrollTo clamps to it and AtEnd compares with
    // it until the next update.
    top_ = std::min(top, maxTop);
    lastMaxTop_ = maxTop;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    // SIF_DISABLENOSCROLL greys the bar when all rows fit instead of hiding it. A bar that came
    // and went would change the client width, and with it the wrapping.
    bar.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    bar.nPage = static_cast<UINT>(rowsInView_);
    // nMax is inclusive, and the bar stops at nMax - nPage + 1. With a lowest top of 80 and 20
    // rows in view, nMax is 99 and the last position 99 - 20 + 1 = 80. nMin stays 0 from the
    // initializer.
    bar.nMax = static_cast<int>(std::min<size_t>(maxTop + rowsInView_ - 1, INT_MAX));
    bar.nPos = static_cast<int>(std::min<size_t>(top_, INT_MAX));
    SetScrollInfo(window_, SB_VERT, &bar, FALSE);
}

// Drawing the scroll bar costs more than the rest of a block under Wine (6 to 30 ms): it is
// drawn with the rows, at the schedule's pace, while its range is set at every update.
void TMemo::PaintRowsAndBar() {
    InvalidateRect(window_, nullptr, FALSE);
    RedrawBar();
}

SCROLLBARINFO TMemo::BarAsDrawnNow() const {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(window_, OBJID_VSCROLL, &bar);
    return bar;
}

// Long transcripts grow the range by less than a pixel of the thumb a block: a bar that
// would look the same is not drawn again.
void TMemo::RedrawBar() {
    const SCROLLBARINFO now = BarAsDrawnNow();
    if (EqualRect(&now.rcScrollBar, &barDrawn_.rcScrollBar) &&
        now.xyThumbTop == barDrawn_.xyThumbTop && now.xyThumbBottom == barDrawn_.xyThumbBottom &&
        std::equal(std::begin(now.rgstate), std::end(now.rgstate), std::begin(barDrawn_.rgstate))) {
        return;
    }
    // Sets the position the bar already has, this time with redrawing on. SIF_POS alone leaves the
    // range and page from SetRange untouched.
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_POS;
    GetScrollInfo(window_, SB_VERT, &bar);
    SetScrollInfo(window_, SB_VERT, &bar, TRUE);
    barDrawn_ = now;
}

// Takes a signed row so that callers can subtract freely: a line up from row 0 asks for -1 and is
// clamped to 0. The lower limit is that of the last range update, so callers that must reach lines
// added since have the schedule catch up first.
void TMemo::ScrollTo(long long top) {
    const size_t clamped =
        static_cast<size_t>(std::clamp<long long>(top, 0, static_cast<long long>(lastMaxTop_)));
    if (clamped == top_) {
        return;
    }
    top_ = clamped;
    SetScrollPos(window_, SB_VERT, static_cast<int>(std::min<size_t>(top_, INT_MAX)), TRUE);
    // SetScrollPos has just drawn the bar, so its look is recorded and RedrawBar does not draw the
    // same again.
    BarDrawn();
    InvalidateRect(window_, nullptr, FALSE);
}

void TMemo::EnsureVisible(size_t position) {
    // Has to precede the row lookup and ScrollTo, which rely on the rows and on lastMaxTop_ being
    // up to date.
    schedule_.CatchUp();
    // At a wrap one position is both the end of a row and the start of the next. Only for the
    // selection's free end does the model know which of the two is meant; other positions count as
    // the start.
    const bool upstream = position == model_.Position() && model_.Upstream();
    const size_t row = model_.RowNumberOf(position, upstream);
    ScrollTo(static_cast<long long>(TopShowing(row, top_, rowsInView_)));
}

void TMemo::OnScroll(int request) {
    const auto now = static_cast<long long>(top_);
    // A page is one row less than the view, so that one row stays in sight as a link: 20 rows in
    // view scroll by 19. A view of a single row still moves by 1.
    const auto page = static_cast<long long>(std::max<size_t>(1, rowsInView_ - 1));
    switch (request) {
        case SB_LINEUP:
            ScrollTo(now - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(now + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(now - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(now + page);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(static_cast<long long>(lastMaxTop_));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit position: the message's own is 16 bits, and a transcript has more rows.
            SCROLLINFO bar{};
            bar.cbSize = sizeof bar;
            bar.fMask = SIF_TRACKPOS;
            GetScrollInfo(window_, SB_VERT, &bar);
            ScrollTo(bar.nTrackPos);
            break;
        }
    }
}

void TMemo::OnWheel(int delta) {
    // Stays 3 if the system's setting cannot be read.
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    const int rows =
        perNotch == WHEEL_PAGESCROLL ? static_cast<int>(rowsInView_) : static_cast<int>(perNotch);
    // A positive delta is the wheel turned away from the user, towards earlier rows, hence the
    // subtraction.
    ScrollTo(static_cast<long long>(top_) - wheel_.Rows(delta, rows, WHEEL_DELTA));
}

// With Shift, the keys move the selection's free end and the view follows it; without, they
// scroll, as there is no caret.
bool TMemo::OnKey(WPARAM key) {
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    // These keys are tested before the window's own commands and without regard to Shift, so an
    // extra command on Ctrl+C, Ctrl+Insert or Ctrl+A would not be reached.
    if (control && (key == 'C' || key == VK_INSERT)) {
        Copy();
        return true;
    }
    if (control && key == 'A') {
        Changed(model_.SelectAll());
        return true;
    }
    for (const TExtraCommand& command : extraCommands_) {
        // Shift has to match exactly, so one letter can serve two commands. A disabled command
        // still uses up its key, which then neither scrolls nor reaches DefWindowProc.
        if (control && key == command.key && shift == command.shift) {
            if (command.enabled()) {
                command.run();
            }
            return true;
        }
    }
    if (shift) {
        TMove move;
        switch (key) {
            case VK_LEFT:
                move = TMove::PreviousChar;
                break;
            case VK_RIGHT:
                move = TMove::NextChar;
                break;
            case VK_UP:
                move = TMove::PreviousRow;
                break;
            case VK_DOWN:
                move = TMove::NextRow;
                break;
            case VK_PRIOR:
                move = TMove::PreviousPage;
                break;
            case VK_NEXT:
                move = TMove::NextPage;
                break;
            case VK_HOME:
                move = control ? TMove::TextStart : TMove::RowStart;
                break;
            case VK_END:
                move = control ? TMove::TextEnd : TMove::RowEnd;
                break;
            default:
                // Other keys with Shift go to DefWindowProc; `move` is therefore set whenever the
                // code below is reached.
                return false;
        }
        // Moves by row and page count in rows, so the waiting additions are dealt with before the
        // move as well as before scrolling to its result.
        schedule_.CatchUp();
        Changed(model_.Move(move, rowsInView_));
        EnsureVisible(model_.Position());
        return true;
    }
    switch (key) {
        case VK_UP:
            OnScroll(SB_LINEUP);
            return true;
        case VK_DOWN:
            OnScroll(SB_LINEDOWN);
            return true;
        case VK_PRIOR:
            OnScroll(SB_PAGEUP);
            return true;
        case VK_NEXT:
            OnScroll(SB_PAGEDOWN);
            return true;
        case VK_HOME:
            OnScroll(SB_TOP);
            return true;
        case VK_END:
            // SB_BOTTOM goes to lastMaxTop_; without catching up first, End could stop short of
            // lines just added.
            schedule_.CatchUp();
            OnScroll(SB_BOTTOM);
            return true;
    }
    return false;
}

size_t TMemo::PositionAt(POINT point) const {
    const RECT area = TextArea();
    // Above the text the row is set to -1 outright, as integer division rounds towards zero: with
    // rows of 16 pixels, a point 5 above would give 0, the top row itself, and a drag upwards
    // would not scroll. Below the text the quotient runs on past the view. With top_ at 0 the row
    // before is clamped to 0.
    const long long row = static_cast<long long>(top_) +
                          (point.y < area.top ? -1 : (point.y - area.top) / measure_.RowHeight());
    return model_.PositionAtRow(row < 0 ? 0 : static_cast<size_t>(row), point.x - area.left);
}

size_t TMemo::PositionInView(POINT point) const {
    const RECT area = TextArea();
    // The :: picks the free function on the model; without it the name would find this member. The
    // row is passed as a fraction, so a point just above the text stays distinct from one in the
    // first row.
    return ::PositionInView(model_, top_,
                            static_cast<double>(point.y - area.top) / measure_.RowHeight(),
                            point.x - area.left);
}

std::vector<RECT> TMemo::ScreenBoxes(size_t begin, size_t end) const {
    std::vector<RECT> boxes;
    const RECT area = TextArea();
    const TTranscriptText& text = model_.Text();
    const int height = measure_.RowHeight();
    // Each line is measured as it is reached, which may add rows after it.
    for (size_t row = top_; row < model_.RowCount() && row < top_ + rowsInView_; ++row) {
        const TRowSpan span = model_.Row(row);
        const size_t start = text.LineStart(span.line);
        // The range is cut to the row: for a row of positions 40 to 80, the range 60 to 100 gives
        // 60 to 80 here and 80 to 100 on the row after. Rows it does not touch come out empty and
        // get no box.
        const size_t from = std::max(begin, start + span.begin);
        const size_t to = std::min(end, start + span.end);
        if (from >= to) {
            continue;
        }
        const int y = area.top + static_cast<int>(row - top_) * height;
        // At a wrap, the range's end is the end of this row, not the start of the next.
        RECT box{area.left + static_cast<int>(model_.XOf(from)), y,
                 area.left + static_cast<int>(model_.XOf(to, true)), y + height};
        // A RECT is mapped as its two corner points, from the client area to the screen.
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&box), 2);
        boxes.push_back(box);
    }
    return boxes;
}

void TMemo::ShowContextMenu(LPARAM lParam) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | (model_.HasSelection() ? 0 : MF_GRAYED), kCopyCommand,
                L"&Copy\tCtrl+C");
    AppendMenuW(menu, MF_STRING, kCopyAllCommand, L"Copy all");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (model_.Length() > 0 ? 0 : MF_GRAYED), kSelectAllCommand,
                L"Select &All\tCtrl+A");
    if (!extraCommands_.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    for (size_t i = 0; i < extraCommands_.size(); ++i) {
        AppendMenuW(menu, MF_STRING | (extraCommands_[i].enabled() ? 0 : MF_GRAYED),
                    kFirstExtraCommand + i, extraCommands_[i].text.c_str());
    }
    // Signed, because a monitor left of or above the primary one has negative coordinates. A
    // position of -1, -1 is how the system marks a menu asked for by key.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (at.x == -1 && at.y == -1) {  // from the keyboard
        at = {0, 0};
        ClientToScreen(window_, &at);
    }
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND to the
    // window; 0 means the menu was dismissed.
    const auto command = static_cast<UINT_PTR>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
    // Gone before an item runs: "Show Track" opens a window of its own.
    DestroyMenu(menu);
    switch (command) {
        case kCopyCommand:
            Copy();
            break;
        case kCopyAllCommand:
            CopyAll();
            break;
        case kSelectAllCommand:
            Changed(model_.SelectAll());
            break;
        case 0:
            break;
        default:
            // The id turns back into the index it was made from, so 102 runs extraCommands_[2];
            // the upper bound keeps any other id out of the vector.
            if (command >= kFirstExtraCommand &&
                command < kFirstExtraCommand + extraCommands_.size()) {
                extraCommands_[command - kFirstExtraCommand].run();
            }
            break;
    }
}

// Draws the row once in plain colours and then its selected part over it. `drawn` is the text of
// the whole line, while the selection is in positions of the transcript, so `start` converts
// between the two.
void TMemo::PaintRow(HDC dc, const TRowSpan& row, std::u16string_view drawn, int y) {
    const RECT area = TextArea();
    const size_t start = model_.Text().LineStart(row.line);
    // The selected part of the row, in offsets of the line; a selected line end shows as a
    // space-wide mark after the last row.
    const size_t from = std::clamp(model_.SelectionStart(), start + row.begin, start + row.end);
    const size_t to = std::clamp(model_.SelectionEnd(), start + row.begin, start + row.end);
    const auto part = [&](size_t begin, size_t end) { return drawn.substr(begin, end - begin); };
    const int height = measure_.RowHeight();
    measure_.Draw(dc, area.left, y, 0, nullptr, part(row.begin, row.end));
    // The line end belongs to the line's last row only, and is selected when the selection starts
    // at or before it and goes beyond it. An empty line can thus show the mark though from and to
    // are equal.
    const bool endSelected = row.last && model_.SelectionStart() <= start + row.end &&
                             model_.SelectionEnd() > start + row.end;
    if (from == to && !endSelected) {
        return;
    }
    const int left = area.left + measure_.Extent(drawn.substr(row.begin, from - start - row.begin));
    const int right = area.left + measure_.Extent(drawn.substr(row.begin, to - start - row.begin));
    // The colours and mode are put back at the end, because the rows that follow are drawn in the
    // same device context and expect plain text on a transparent background.
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    const int oldMode = SetBkMode(dc, OPAQUE);
    if (from < to) {
        RECT box{left, y, right, y + height};
        measure_.Draw(dc, left, y, ETO_OPAQUE, &box, part(from - start, to - start));
    }
    if (endSelected) {
        SIZE space{};
        GetTextExtentPoint32W(dc, L" ", 1, &space);
        RECT mark{right, y, right + space.cx, y + height};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

void TMemo::Paint() {
    schedule_.Painted();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    // The window chooses the colours, as it would for an EDIT.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(window_), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(window_)));
    RECT client{};
    GetClientRect(window_, &client);
    // The background is filled whole here, since WM_ERASEBKGND is answered without erasing
    // anything.
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const RECT area = TextArea();
    const TTranscriptText& text = model_.Text();
    const int height = measure_.RowHeight();
    std::u16string drawn;
    // No line has this number, so the first row fetches its text; the other rows of a wrapped line
    // then reuse it.
    size_t drawnLine = SIZE_MAX;
    int y = area.top;
    // Runs to the bottom of the client area, not to rowsInView_, so that a row only partly in view
    // is drawn too.
    for (size_t row = top_; row < model_.RowCount() && y < client.bottom; ++row, y += height) {
        const TRowSpan span = model_.Row(row);
        if (span.line != drawnLine) {
            drawn = DrawnText(text.ShownLine(span.line));
            drawnLine = span.line;
        }
        PaintRow(dc, span, drawn, y);
    }
    // The frame shows keyboard focus, unless the window's UI state hides such cues, as it may
    // until the keyboard is used.
    if (GetFocus() == window_ && !(SendMessageW(window_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT mark = client;
        InflateRect(&mark, -1, -1);
        DrawFocusRect(dc, &mark);
    }
    // The font must be out of the device context before EndPaint gives it back.
    SelectObject(dc, oldFont);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK TMemo::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero before TMemo's constructor has stored itself and after its destructor; messages in
    // those times take the path without a view.
    auto* memo = reinterpret_cast<TMemo*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (memo) {
        return memo->OnMessage(message, wParam, lParam);
    }
    // Until a view takes the window over, it keeps its font for it.
    if (message == WM_SETFONT) {
        SetPropW(window, kFontProperty, reinterpret_cast<HANDLE>(wParam));
        return 0;
    }
    if (message == WM_GETFONT) {
        return reinterpret_cast<LRESULT>(GetPropW(window, kFontProperty));
    }
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kFontProperty);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TMemo::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Empty means not handled, which differs from a handled message whose result is 0; only the
    // empty case goes on to DefWindowProc.
    std::optional<LRESULT> handled;
    switch (message) {
        case kRangeUpdateMessage:
        case WM_TIMER:
            handled = OnUpdateMessage(message, wParam);
            break;
        case WM_PAINT:
        case WM_ERASEBKGND:
        case WM_NCPAINT:
        case WM_SIZE:
            handled = OnDrawMessage(message, wParam, lParam);
            break;
        case WM_SETFONT:
        case WM_GETFONT:
        case WM_GETTEXTLENGTH:
        case WM_GETTEXT:
        case WM_SETTEXT:
            handled = OnTextMessage(message, wParam, lParam);
            break;
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
        case WM_KEYDOWN:
        case WM_GETDLGCODE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE:
        case WM_CONTEXTMENU:
            handled = OnInputMessage(message, wParam, lParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            handled = OnMouseMessage(message, wParam, lParam);
            break;
        case WM_GETOBJECT:
            handled = OnGetObject(wParam, lParam);
            break;
    }
    return handled ? *handled : DefWindowProcW(window_, message, wParam, lParam);
}

std::optional<LRESULT> TMemo::OnUpdateMessage(UINT message, WPARAM wParam) {
    if (message == kRangeUpdateMessage) {
        // A message whose update was stopped or already run finds the flag cleared and does
        // nothing.
        if (updatePosted_) {
            updatePosted_ = false;
            schedule_.Fired(TStreamTimer::Update);
        }
        return 0;
    }
    for (TStreamTimer timer : {TStreamTimer::Update, TStreamTimer::Paint, TStreamTimer::Idle}) {
        if (wParam == kTimerIds[static_cast<size_t>(timer)]) {
            // Windows timers repeat until killed. It is killed before Fired, because the schedule
            // may start the same timer again from there, and killing it afterwards would undo
            // that.
            KillTimer(window_, wParam);  // each runs once
            schedule_.Fired(timer);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<LRESULT> TMemo::OnDrawMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_NCPAINT: {
            const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
            // The default handling has just drawn the frame with the scroll bar, so what it drew
            // becomes the state RedrawBar compares with.
            BarDrawn();
            return result;
        }
        default:  // WM_SIZE
            // The new width is picked up by Remeasure at the schedule's next range update, not
            // during the resizing itself; a new font is treated the same way.
            schedule_.Changed();
            return std::nullopt;
    }
}

std::optional<LRESULT> TMemo::OnTextMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            schedule_.Changed();
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_GETTEXTLENGTH:
            // Each '\n' of the model reads as CR LF.
            return static_cast<LRESULT>(model_.Length() + model_.Text().LineCount());
        case WM_GETTEXT: {
            if (wParam == 0) {
                return 0;
            }
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            // wParam counts the terminating null as well, so one place is kept back for it; the
            // count returned leaves it out. The zero size is dealt with above, as wParam - 1 would
            // wrap round.
            const size_t count = CopyShown(out, wParam - 1);
            out[count] = L'\0';
            return static_cast<LRESULT>(count);
        }
        default:  // WM_SETTEXT; read-only: only lines added by the program
            return FALSE;
    }
}

std::optional<LRESULT> TMemo::OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_VSCROLL:
            OnScroll(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_KEYDOWN:
            return OnKey(wParam) ? std::optional<LRESULT>(0) : std::nullopt;
        case WM_GETDLGCODE:
            // Keeps a dialog's keyboard handling from taking the arrow keys to move the focus.
            return DLGC_WANTARROWS;
        case WM_CONTEXTMENU:
            ShowContextMenu(lParam);
            return 0;
        default:  // WM_SETFOCUS, WM_KILLFOCUS, WM_UPDATEUISTATE
            // The focus frame may appear or vanish, so the view is repainted; the message still
            // goes on to the default handling.
            InvalidateRect(window_, nullptr, FALSE);
            return std::nullopt;
    }
}

std::optional<LRESULT> TMemo::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed, as the mouse may be left of or above the client area while the view has the capture.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
        case WM_LBUTTONDOWN:
            OnButtonDown(at, (wParam & MK_SHIFT) != 0);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnDoubleClick(at);
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_ && (wParam & MK_LBUTTON)) {
                // Past the top or the bottom, the view scrolls a row for every move.
                const size_t position = PositionAt(at);
                Changed(model_.DragTo(position));
                EnsureVisible(position);
                return 0;
            }
            return std::nullopt;
        default:  // WM_LBUTTONUP, WM_CAPTURECHANGED
            if (!dragging_) {
                return std::nullopt;
            }
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back here;
            // that nested call finds no drag and returns.
            dragging_ = false;
            if (GetCapture() == window_) {
                ReleaseCapture();
            }
            return 0;
    }
}

void TMemo::OnButtonDown(POINT at, bool shift) {
    // The view takes the focus itself, as DefWindowProc does not do so on a click in the client
    // area. The capture keeps the moves coming when a drag leaves the window.
    SetFocus(window_);
    SetCapture(window_);
    const size_t position = PositionAt(at);
    // The system gives the full width and height of the double-click box, centred on the first
    // click, so half of each is the distance allowed: a width of 4 allows 2 pixels to either side.
    const TClickLimits limits{GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK) / 2,
                              GetSystemMetrics(SM_CYDOUBLECLK) / 2};
    if (tripleClick_.Press(static_cast<long long>(GetTickCount64()), at.x, at.y, limits)) {
        Changed(model_.SelectLineAt(position));
        // A triple click selects its line and starts no drag, so small movements of the mouse
        // before the button is let go do not alter the selection.
        return;
    }
    dragging_ = true;
    Changed(model_.Press(position, shift));
}

void TMemo::OnDoubleClick(POINT at) {
    Changed(model_.DoubleClickAt(PositionAt(at)));
    // Records when and where the double click came; the next press is compared with it in
    // OnButtonDown to tell a third click from a new one.
    tripleClick_.DoubleClicked(static_cast<long long>(GetTickCount64()), at.x, at.y);
}

std::optional<LRESULT> TMemo::OnGetObject(WPARAM wParam, LPARAM lParam) {
    // Object ids are 32-bit and OBJID_CLIENT is negative; the cast makes the comparison hold
    // whether or not lParam came sign-extended to 64 bits.
    if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
        if (!accessible_) {
            // The object is handed over by COM marshalling; the UI thread may not have started
            // COM yet, as only the save dialog needs it otherwise.
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // Kept for the life of the view and used for later requests too. From here on
            // ReaderListening is true.
            accessible_ = new TMemoAccessible(*this);
        }
        return LresultFromObject(__uuidof(IAccessible), wParam, accessible_);
    }
    if (static_cast<LONG>(lParam) == uia::kRootObjectId) {
        if (IRawElementProviderSimple* element = AutomationProvider()) {
            const LRESULT result =
                TUiaCore::Get().ReturnRawElementProvider(window_, wParam, lParam, element);
            // Gives back the reference that AutomationProvider added for its caller; automation_
            // still holds the object.
            element->Release();
            return result;
        }
    }
    return std::nullopt;
}
