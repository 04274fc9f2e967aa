#include "app/win32/memo.h"

#include <algorithm>

#include "app/win32/readable_text.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TMemo";
// Posted to the view itself: many lines may come in one event; the scroll range is worked
// out once after them.
constexpr UINT kRangeUpdateMessage = WM_APP + 1;
constexpr int kTextMargin = 4;
constexpr int kWheelLines = 3;
constexpr UINT kDrawFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
constexpr UINT_PTR kCopyAllCommand = 1;
constexpr wchar_t kFontProperty[] = L"TMemoFont";

}  // namespace

const wchar_t* TMemo::WindowClass() {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    return registered ? kWindowClass : nullptr;
}

TMemo::TMemo(HWND window) : window_(window) {
    font_ = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    UpdateScrollRange();
}

TMemo::~TMemo() {
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
}

std::string_view TMemo::Line(size_t index) const {
    const size_t begin = starts_[index];
    const size_t end = starts_[index + 1] - 2;  // without its CR LF
    return std::string_view(bytes_).substr(begin, end - begin);
}

void TMemo::LinesAdd(std::string_view line) {
    const size_t from = bytes_.size();
    bytes_.append(line);
    bytes_.append("\r\n");
    // Every CR LF in what was added ends one shown line; none can straddle the join.
    for (size_t at = bytes_.find("\r\n", from); at != std::string::npos;
         at = bytes_.find("\r\n", at + 2)) {
        starts_.push_back(at + 2);
    }
    ScheduleRangeUpdate();
}

void TMemo::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    first_ = 0;
    lastFirst_ = 0;
    ScheduleRangeUpdate();
}

std::wstring TMemo::ShownText() const {
    return ReadableText(bytes_);
}

void TMemo::ScheduleRangeUpdate() {
    if (!updatePending_) {
        updatePending_ = PostMessageW(window_, kRangeUpdateMessage, 0, 0) != 0;
        if (!updatePending_) {
            UpdateScrollRange();
        }
    }
}

RECT TMemo::TextArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    InflateRect(&area, -kTextMargin, -kTextMargin / 2);
    area.right = std::max(area.right, area.left + 1);
    return area;
}

int TMemo::RowHeight(HDC dc) const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
}

int TMemo::LineHeight(HDC dc, size_t index, int width) const {
    const std::wstring text = ReadableText(Line(index));
    RECT area{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, kDrawFormat | DT_CALCRECT);
    return std::max<int>(area.bottom, RowHeight(dc));
}

// The last line may scroll to the top of the view but no further than the lines below it
// fill. The view follows the end while it shows the end.
void TMemo::UpdateScrollRange() {
    updatePending_ = false;
    const bool atEnd = first_ >= lastFirst_;
    HDC dc = GetDC(window_);
    const HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    const RECT area = TextArea();
    const int height = area.bottom - area.top;
    rowsInView_ = std::max(1, height / RowHeight(dc));
    int used = 0;
    size_t first = LineCount();
    while (first > 0) {
        used += LineHeight(dc, first - 1, area.right - area.left);
        if (used > height) {
            break;
        }
        --first;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window_, dc);
    lastFirst_ = first;
    if (atEnd || first_ > lastFirst_) {
        first_ = lastFirst_;
    }
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    bar.nPage = static_cast<UINT>(rowsInView_);
    bar.nMax = static_cast<int>(lastFirst_) + rowsInView_ - 1;
    bar.nPos = static_cast<int>(first_);
    SetScrollInfo(window_, SB_VERT, &bar, TRUE);
    InvalidateRect(window_, nullptr, FALSE);
}

void TMemo::ScrollTo(long long first) {
    first_ =
        static_cast<size_t>(std::clamp<long long>(first, 0, static_cast<long long>(lastFirst_)));
    SetScrollPos(window_, SB_VERT, static_cast<int>(first_), TRUE);
    InvalidateRect(window_, nullptr, FALSE);
}

void TMemo::OnScroll(int request) {
    const long long now = static_cast<long long>(first_);
    const long long page = std::max(1, rowsInView_ - 1);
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
            ScrollTo(static_cast<long long>(lastFirst_));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit position: the message's own is 16 bits, and a transcript has more lines.
            SCROLLINFO bar{};
            bar.cbSize = sizeof bar;
            bar.fMask = SIF_TRACKPOS;
            GetScrollInfo(window_, SB_VERT, &bar);
            ScrollTo(bar.nTrackPos);
            break;
        }
    }
}

bool TMemo::OnKey(WPARAM key) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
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
            OnScroll(SB_BOTTOM);
            return true;
        case 'C':
        case VK_INSERT:
            if (control) {
                CopyAll();
                return true;
            }
            return false;
    }
    return false;
}

void TMemo::CopyAll() const {
    const std::wstring text = ShownText();
    if (!OpenClipboard(window_)) {
        return;
    }
    EmptyClipboard();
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

void TMemo::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    // The window chooses the colours, as it would for an EDIT.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(window_), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(window_)));
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const RECT area = TextArea();
    const int rowHeight = RowHeight(dc);
    int top = area.top;
    for (size_t i = first_; i < LineCount() && top < client.bottom; ++i) {
        const std::wstring text = ReadableText(Line(i));
        RECT line{area.left, top, area.right, client.bottom};
        const int height =
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line, kDrawFormat);
        top += std::max(height, rowHeight);
    }
    SelectObject(dc, oldFont);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK TMemo::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    switch (message) {
        case kRangeUpdateMessage:
            UpdateScrollRange();
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_SIZE:
            ScheduleRangeUpdate();
            break;
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            ScheduleRangeUpdate();
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(ShownText().size());
        case WM_GETTEXT: {
            if (wParam == 0) {
                return 0;
            }
            const std::wstring text = ShownText();
            const size_t count = std::min<size_t>(text.size(), wParam - 1);
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::copy_n(text.c_str(), count, out);
            out[count] = L'\0';
            return static_cast<LRESULT>(count);
        }
        case WM_SETTEXT:
            return FALSE;  // read-only: only lines added by the program
        case WM_VSCROLL:
            OnScroll(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            ScrollTo(static_cast<long long>(first_) - notches * kWheelLines);
            return 0;
        }
        case WM_KEYDOWN:
            if (OnKey(wParam)) {
                return 0;
            }
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            SetFocus(window_);
            return 0;
        case WM_CONTEXTMENU: {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menu, MF_STRING, kCopyAllCommand, L"Copy all");
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (at.x == -1 && at.y == -1) {  // from the keyboard
                at = {0, 0};
                ClientToScreen(window_, &at);
            }
            if (TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_,
                               nullptr) == kCopyAllCommand) {
                CopyAll();
            }
            DestroyMenu(menu);
            return 0;
        }
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}
