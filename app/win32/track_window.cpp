/*
 * Shows the track as a picture with a status line, figures and buttons, and keeps the work small
 * while a download adds points. TrackChanged starts a timer, the timer calls Refresh, and Refresh
 * updates the texts and has InvalidateGrowth mark the part of the picture that grew. Painting goes
 * through PaintView, where DrawAdded extends a kept bitmap of the lines before marks and scale are
 * put on a copy. DrawAdded moves nextLine_ and nextPoint_ forward, and InvalidateGrowth reads them
 * to find what is not drawn yet, so both must follow the same rules for size and generation.
 */
#include "app/win32/track_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/win32/track_controls.h"
#include "platform/win32/utf16.h"
#include "track/track_figure_lines.h"

using platform::WideFromUtf8;

namespace {

constexpr int kOpenId = 1, kSaveId = 2, kShowSavedId = 3;
constexpr UINT_PTR kRedrawTimer = 1;
constexpr UINT_PTR kFiguresTimer = 2;
// Pixels around a point that count as touched by it. It must stay larger than the marks, whose
// start circle reaches 6 and end square 5, or moving marks would leave traces.
constexpr int kMarkReach = 9;
constexpr int kMargin = 16;
constexpr int kGap = 8;
constexpr COLORREF kLine = RGB(0x1f, 0x4e, 0xa8);
constexpr COLORREF kStart = RGB(0x1a, 0x8f, 0x2e);
constexpr COLORREF kEnd = RGB(0xc4, 0x1e, 0x1e);
constexpr wchar_t kWindowClass[] = L"TrelvikTrackWindow";
constexpr wchar_t kViewClass[] = L"TrelvikTrackView";

// The caller owns the font; the window deletes it in its destructor.
HFONT MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

std::wstring TextOf(HWND window) {
    // One more than the length, for the null that GetWindowTextW writes; the resize then cuts the
    // string to what was copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Setting an edit box's text puts its caret and scroll position back to the start even if the text
// is the same, which would disturb someone reading the figures at each refresh.
void SetTextIfChanged(HWND window, const std::wstring& text) {
    if (TextOf(window) != text) {
        SetWindowTextW(window, text.c_str());
    }
}

}  // namespace

TTrackWindow::TTrackWindow(TTrackControls& controls, HWND owner) : controls_(controls) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // A static initializer, so the two classes are registered once however many windows are made.
    static const bool registered = [instance] {
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.lpfnWndProc = WindowProc;
        window.hInstance = instance;
        window.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window.lpszClassName = kWindowClass;
        window.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0,
                                                     0, LR_DEFAULTSIZE | LR_SHARED));
        RegisterClassExW(&window);
        WNDCLASSEXW view{};
        view.cbSize = sizeof view;
        view.lpfnWndProc = ViewProc;
        view.hInstance = instance;
        view.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        // No background brush is set, as PaintView covers the whole client area.
        view.lpszClassName = kViewClass;
        RegisterClassExW(&view);
        return true;
    }();
    (void)registered;
    font_ = MessageFont();
    // The result is not needed: WindowProc stores hwnd_ during WM_NCCREATE, so messages sent
    // before this call returns already find it.
    CreateWindowExW(0, kWindowClass, L"Track", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                    CW_USEDEFAULT, 540, 640, owner, nullptr, instance, this);
    const auto child = [&](const wchar_t* type, const wchar_t* text, DWORD style, int id) {
        HWND control =
            CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    };
    view_ = CreateWindowExW(0, kViewClass, L"Track picture", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                            hwnd_, nullptr, instance, this);
    status_ = child(L"EDIT", L"", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, 0);
    // Made right before the figures box, because MSAA names an edit box after the static text that
    // precedes it.
    label_ = child(L"STATIC", L"Figures:", SS_LEFT, 0);
    figures_ =
        child(L"EDIT", L"", ES_READONLY | ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0);
    open_ = child(L"BUTTON", L"Open...", BS_PUSHBUTTON | WS_TABSTOP, kOpenId);
    save_ = child(L"BUTTON", L"Save As...", BS_PUSHBUTTON | WS_TABSTOP, kSaveId);
    showSaved_ = child(L"BUTTON", L"Open Saved File", BS_PUSHBUTTON | WS_TABSTOP, kShowSavedId);
    // The children were made at 10 by 10, and a WM_SIZE sent while the window was being created
    // would have found none of them.
    Layout();
}

TTrackWindow::~TTrackWindow() {
    if (linesDc_) {
        // A bitmap cannot be deleted while selected into a DC, so the DC's first bitmap goes back
        // in before lines_ is freed.
        SelectObject(linesDc_, oldBitmap_);
        DeleteObject(lines_);
        DeleteDC(linesDc_);
    }
    // Windows destroys an owned window along with its owner, so the handle may already be gone.
    if (IsWindow(hwnd_)) {
        DestroyWindow(hwnd_);
    }
    // Comes after the window is destroyed, since its controls use the font until then.
    DeleteObject(font_);
}

LRESULT CALLBACK TTrackWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TTrackWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Null for messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO; those
    // get the default handling.
    auto* self = reinterpret_cast<TTrackWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->OnMessage(message, wParam, lParam)
                : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TTrackWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return 0;
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {320, 400};
            return 0;
        case WM_CLOSE:
            ShowWindow(hwnd_, SW_HIDE);  // the track goes on growing; the window keeps nothing
            return 0;
        case WM_TIMER:
            // Both timers lead to the same call, which works out for itself whether the figures
            // are due.
            if (wParam == kRedrawTimer || wParam == kFiguresTimer) {
                Refresh();
            }
            return 0;
        case WM_COMMAND:
            // The edit boxes and the label have id 0, so their notifications fall through to the
            // default handling.
            switch (LOWORD(wParam)) {
                case kOpenId:
                    controls_.Open();
                    return 0;
                case kSaveId:
                    controls_.SaveAs();
                    return 0;
                case kShowSavedId:
                    controls_.ShowSaved();
                    return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK TTrackWindow::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<TTrackWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the background as erased. PaintView replaces every pixel in one copy, and
            // erasing first would flicker.
            return 1;
        case WM_PAINT: {
            // The region asked for, which may be several rectangles.
            HRGN asked = CreateRectRgn(0, 0, 0, 0);
            // Has to come before BeginPaint, which validates the window and leaves the update
            // region empty.
            GetUpdateRgn(hwnd, asked, FALSE);
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            if (self) {
                self->PaintView(dc, asked);
            }
            EndPaint(hwnd, &paint);
            DeleteObject(asked);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Stacks the controls from the bottom up and gives the picture what remains. With a client height
// of 600 the buttons stand at 566, the figures at 374, the label at 356 and the status at 332, and
// the picture is 316 high from 8, which leaves a gap of 8 below it.
void TTrackWindow::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = client.right - kGap * 2;
    const int buttonHeight = 26, lineHeight = 22;
    const int figuresHeight = 11 * 16 + 8;
    int y = client.bottom - kGap - buttonHeight;
    MoveWindow(open_, kGap, y, 90, buttonHeight, TRUE);
    MoveWindow(save_, kGap * 2 + 90, y, 90, buttonHeight, TRUE);
    MoveWindow(showSaved_, client.right - kGap - 120, y, 120, buttonHeight, TRUE);
    y -= kGap + figuresHeight;
    MoveWindow(figures_, kGap, y, width, figuresHeight, TRUE);
    y -= 18;
    MoveWindow(label_, kGap, y, width, 16, TRUE);
    y -= lineHeight + 2;
    MoveWindow(status_, kGap, y, width, lineHeight, TRUE);
    MoveWindow(view_, kGap, kGap, width, std::max(40, y - kGap * 2), TRUE);
}

void TTrackWindow::TrackChanged() {
    // Setting a running timer again restarts it, so without the flag blocks coming faster than
    // kRedrawMs would put the redraw off for as long as they came. A hidden window can skip this,
    // as ShowTrack refreshes before showing it.
    if (!redrawPending_ && IsWindowVisible(hwnd_)) {
        redrawPending_ = true;
        SetTimer(hwnd_, kRedrawTimer, kRedrawMs, nullptr);
    }
}

void TTrackWindow::Refresh() {
    // This refresh covers whatever the timer was waiting to show.
    KillTimer(hwnd_, kRedrawTimer);
    redrawPending_ = false;
    track::TLiveTrack& track = controls_.Track();
    const bool shown = track.HasPoints();
    SetTextIfChanged(status_, WideFromUtf8(controls_.StatusText()));
    const ULONGLONG now = GetTickCount64();
    // While the track grows, the figures are worked out at most once per kFiguresMs. The first
    // time, after the end, and when the box is not visible they are filled at once, so a window
    // about to be shown is never behind.
    if (!track.Ended() && shown && figuresShownAt_ != 0 && now - figuresShownAt_ < kFiguresMs &&
        IsWindowVisible(figures_)) {
        // Growing: the figures wait for their turn, and come then even if no block does.
        if (!figuresDue_) {
            figuresDue_ = true;
            // Waits for the rest of the interval: figures shown 300 ms ago come due in kFiguresMs
            // less 300. figuresDue_ keeps later refreshes from starting the wait again.
            SetTimer(hwnd_, kFiguresTimer, static_cast<UINT>(kFiguresMs - (now - figuresShownAt_)),
                     nullptr);
        }
    } else {
        std::wstring figures;
        if (shown) {
            for (const std::string& line : track::FigureLines(track.Figures())) {
                figures += WideFromUtf8(line) + L"\r\n";
            }
            // Drops the last CR LF, so no empty line ends the box. This relies on FigureLines
            // giving at least one line for a track with points.
            figures.resize(figures.size() - 2);
        }
        SetTextIfChanged(figures_, figures);
        figuresShownAt_ = now;
        figuresDue_ = false;
        KillTimer(hwnd_, kFiguresTimer);
    }
    ShowWindow(label_, shown ? SW_SHOWNA : SW_HIDE);
    ShowWindow(figures_, shown ? SW_SHOWNA : SW_HIDE);
    EnableWindow(open_, !controls_.DownloadRunning());
    EnableWindow(save_, shown);
    EnableWindow(showSaved_, controls_.LastSaved().has_value());
    // A refresh after a save, say, changes texts but no points, and then the picture needs no
    // paint.
    if (track.Version() != shownVersion_) {
        shownVersion_ = track.Version();
        InvalidateGrowth();
    }
}

void TTrackWindow::InvalidateGrowth() {
    RECT client{};
    GetClientRect(view_, &client);
    track::TTrackDrawing& drawing = controls_.Track().Drawing();
    // Must come before Lines, EndMark and Generation are read, and with the same size and margin
    // as in PaintView, or the two would work on different pixel positions.
    drawing.Layout(client.right, client.bottom, kMargin);
    // In these cases DrawAdded starts its bitmap afresh, so a partial rectangle would leave old
    // pixels on the screen.
    if (!linesDc_ || client.right != linesWidth_ || client.bottom != linesHeight_ ||
        generation_ != drawing.Generation()) {
        InvalidateRect(view_, nullptr, FALSE);
        return;
    }
    RECT changed{};
    const auto add = [&](int x, int y) {
        // The far edges of a RECT are exclusive, hence the + 1: for x = 100 the box runs from 91
        // to 110 and covers pixels 91 to 109.
        const RECT box{x - kMarkReach, y - kMarkReach, x + kMarkReach + 1, y + kMarkReach + 1};
        UnionRect(&changed, &changed, &box);
    };
    const auto& lines = drawing.Lines();
    for (size_t l = nextLine_; l < lines.size(); ++l) {
        // Starts at the last point drawn, as the first new segment begins there. With nextPoint_
        // at 5 it starts at index 4, to take in the segment from 4 to 5.
        const size_t from = l == nextLine_ && nextPoint_ > 0 ? nextPoint_ - 1 : 0;
        for (size_t i = from; i < lines[l].size(); ++i) {
            add(lines[l][i].x, lines[l][i].y);
        }
    }
    // The old place of the end mark has to be repainted as well as the new one, or the old mark
    // would stay visible.
    if (endShown_) {
        add(endAt_.x, endAt_.y);
    }
    if (const auto end = drawing.EndMark()) {
        add(end->x, end->y);
    }
    if (!IsRectEmpty(&changed)) {
        InvalidateRect(view_, &changed, FALSE);
    }
}

// Draws the points that came since the last call into the kept bitmap and returns the box around
// them, empty if nothing was added. After a change of size or generation it clears the bitmap and
// draws the whole track again.
RECT TTrackWindow::DrawAdded(int width, int height) {
    track::TTrackDrawing& drawing = controls_.Track().Drawing();
    if (!linesDc_ || width != linesWidth_ || height != linesHeight_ ||
        generation_ != drawing.Generation()) {
        if (!linesDc_) {
            linesDc_ = CreateCompatibleDC(nullptr);
        }
        if (lines_ == nullptr || width != linesWidth_ || height != linesHeight_) {
            HDC screen = GetDC(view_);
            // Made from the view's DC because a new memory DC holds a monochrome bitmap, and one
            // compatible with that would lose the colours.
            HBITMAP bitmap =
                CreateCompatibleBitmap(screen, std::max(width, 1), std::max(height, 1));
            ReleaseDC(view_, screen);
            // The first time this returns the DC's own bitmap, kept for the destructor. Later it
            // returns the previous lines_, which is no longer selected and so can be deleted.
            HGDIOBJ old = SelectObject(linesDc_, bitmap);
            if (lines_) {
                DeleteObject(lines_);
            } else {
                oldBitmap_ = static_cast<HBITMAP>(old);
            }
            lines_ = bitmap;
            linesWidth_ = width;
            linesHeight_ = height;
        }
        RECT all{0, 0, width, height};
        FillRect(linesDc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        generation_ = drawing.Generation();
        // Sends the loop below over all lines again, to fill the cleared bitmap.
        nextLine_ = nextPoint_ = 0;
    }
    const auto& lines = drawing.Lines();
    HPEN pen = CreatePen(PS_SOLID, 2, kLine);
    HGDIOBJ oldPen = SelectObject(linesDc_, pen);
    std::vector<POINT> points;
    RECT drawn{};
    const auto add = [&](int x, int y) {
        const RECT box{x - kMarkReach, y - kMarkReach, x + kMarkReach + 1, y + kMarkReach + 1};
        UnionRect(&drawn, &drawn, &box);
    };
    // Going on to another line resets nextPoint_, while the last line is left by the break, which
    // keeps nextLine_ on it so that it can grow. If it had 5 points and now has 8, the next call
    // draws points 4 to 7.
    for (; nextLine_ < lines.size(); ++nextLine_, nextPoint_ = 0) {
        const auto& line = lines[nextLine_];
        // From the last point drawn, so the line goes on from where it ended.
        const size_t from = nextPoint_ > 0 ? nextPoint_ - 1 : 0;
        // Polyline draws nothing for one point, so a lone one gets a small square. When the line
        // grows later, it is drawn from that point.
        if (line.size() == 1 && nextPoint_ == 0) {
            Rectangle(linesDc_, line[0].x - 1, line[0].y - 1, line[0].x + 1, line[0].y + 1);
            add(line[0].x, line[0].y);
        } else if (line.size() > from + 1) {
            points.clear();
            for (size_t i = from; i < line.size(); ++i) {
                points.push_back({line[i].x, line[i].y});
                add(line[i].x, line[i].y);
            }
            Polyline(linesDc_, points.data(), static_cast<int>(points.size()));
        }
        if (nextLine_ + 1 == lines.size()) {
            nextPoint_ = line.size();
            break;
        }
    }
    SelectObject(linesDc_, oldPen);
    DeleteObject(pen);
    return drawn;
}

void TTrackWindow::PaintView(HDC dc, HRGN asked) {
    RECT client{};
    GetClientRect(view_, &client);
    const int width = client.right, height = client.bottom;
    track::TTrackDrawing& drawing = controls_.Track().Drawing();
    drawing.Layout(width, height, kMargin);
    // Points that came after this paint was asked for are drawn too: where they fall outside
    // it, and where the end mark moved meanwhile, another paint follows.
    RECT late = DrawAdded(width, height);
    // endAt_ still holds the mark's place from the previous paint here; it is updated further
    // down, after this comparison.
    if (const auto end = drawing.EndMark();
        end && endShown_ && (end->x != endAt_.x || end->y != endAt_.y)) {
        for (const POINT p : {POINT{end->x, end->y}, endAt_}) {
            const RECT box{p.x - kMarkReach, p.y - kMarkReach, p.x + kMarkReach + 1,
                           p.y + kMarkReach + 1};
            UnionRect(&late, &late, &box);
        }
    }
    if (!IsRectEmpty(&late)) {
        HRGN outside = CreateRectRgnIndirect(&late);
        // BeginPaint clips drawing to the asked region, so what lies outside did not reach the
        // screen and needs another paint. Subtracting the asked part ends the chain: if no points
        // come meanwhile, the next paint adds nothing and `late` stays empty.
        if (CombineRgn(outside, outside, asked, RGN_DIFF) != NULLREGION) {
            InvalidateRgn(view_, outside, FALSE);
        }
        DeleteObject(outside);
    }
    // Marks and the scale over a copy, so the screen gets one picture.
    HDC frame = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1));
    HGDIOBJ oldBitmap = SelectObject(frame, bitmap);
    BitBlt(frame, 0, 0, width, height, linesDc_, 0, 0, SRCCOPY);
    // Gives both marks a white edge that sets them off from the line. As a stock object it is not
    // deleted.
    HGDIOBJ oldPen = SelectObject(frame, GetStockObject(WHITE_PEN));
    if (const auto start = drawing.StartMark()) {
        HBRUSH brush = CreateSolidBrush(kStart);
        HGDIOBJ old = SelectObject(frame, brush);
        // The right and bottom edges are exclusive, so -6 and +7 centre a 13 pixel circle on the
        // point; the end square uses -5 and +6 in the same way.
        Ellipse(frame, start->x - 6, start->y - 6, start->x + 7, start->y + 7);
        SelectObject(frame, old);
        DeleteObject(brush);
    }
    if (const auto end = drawing.EndMark()) {
        HBRUSH brush = CreateSolidBrush(kEnd);
        HGDIOBJ old = SelectObject(frame, brush);
        Rectangle(frame, end->x - 5, end->y - 5, end->x + 6, end->y + 6);
        SelectObject(frame, old);
        DeleteObject(brush);
        // Remembers where the mark is on the screen, for InvalidateGrowth and the next paint to
        // clear it if it moves.
        endAt_ = {end->x, end->y};
    }
    endShown_ = drawing.EndMark().has_value();
    HGDIOBJ oldFont = SelectObject(frame, font_);
    SetBkMode(frame, TRANSPARENT);
    SetTextColor(frame, RGB(0, 0, 0));
    TextOutW(frame, width - kMargin - 8, kMargin / 2, L"N", 1);
    if (const auto bar = drawing.ScaleBar(width / 3)) {
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
        SelectObject(frame, pen);
        const int x = kMargin, y = height - kMargin / 2 - 2;
        // A flat bracket with a tick at each end. In a view 300 high, a bar of 80 pixels goes from
        // (16, 286) to (16, 290), (96, 290) and (96, 286), and its label starts at 102.
        const POINT shape[] = {{x, y - 4}, {x, y}, {x + bar->pixels, y}, {x + bar->pixels, y - 4}};
        Polyline(frame, shape, 4);
        // Takes the black pen out of the DC so that it can be deleted.
        SelectObject(frame, GetStockObject(WHITE_PEN));
        DeleteObject(pen);
        const std::wstring label = WideFromUtf8(bar->label);
        SIZE size{};
        GetTextExtentPoint32W(frame, label.c_str(), static_cast<int>(label.size()), &size);
        TextOutW(frame, x + bar->pixels + 6, y - size.cy / 2 - 1, label.c_str(),
                 static_cast<int>(label.size()));
    }
    // The one drawing call to the window itself, so a half-finished picture is never seen.
    BitBlt(dc, 0, 0, width, height, frame, 0, 0, SRCCOPY);
    SelectObject(frame, oldFont);
    SelectObject(frame, oldPen);
    // Frees the bitmap from the DC, without which DeleteObject would fail and each paint would
    // leak one.
    SelectObject(frame, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(frame);
}
