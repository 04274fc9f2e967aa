#include "app/win32/form1.h"

#include <commctrl.h>

#include "app/win32/coloured_button.h"
#include "app/win32/dpi.h"
#include "app/win32/fonts.h"
#include "app/win32/named_accessible.h"
#include "app/win32/track_controls.h"
#include "app/win32/wide_text.h"
#include "app/win32/win32_dialogs.h"
#include "platform/app_title.h"
#include "platform/win32/utf16.h"

using namespace form1_design;

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
// Without a sizing border or a maximise box, the user cannot change the size. FrameSize computes
// with the same style the window is created with, and the two have to agree.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT_PTR kTimer1 = 1;
// Window ids are this plus the TControl value, so subtracting it gives the index back: id 103 is
// control 3.
constexpr int kFirstControlId = 100;
constexpr int kAppIcon = 1;                 // in trelvik.rc
constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE, Windows 10 1703 and later

ATOM RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, 32, 32, 0));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, 16, 16, 0));
    return RegisterClassExW(&windowClass);
}

// A shared icon belongs to the system and is not destroyed here.
HICON AppIcon(HINSTANCE instance, int size) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, size, size, LR_SHARED));
}

// The work area of the monitor that holds most of `window`.
RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return monitor.rcWork;
    }
    // If the monitor cannot be asked, the primary monitor's work area serves.
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    return desktop;
}

void InitCommonControlsOnce() {
    // The static's initialiser runs once in the process, however many forms are created.
    static const bool done = [] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)done;
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

}  // namespace

TForm1::TForm1(std::unique_ptr<platform::IDialogs> dialogs, bool endsProgram)
    : dialogs_(std::move(dialogs)),
      endsProgram_(endsProgram),
      transcriptBrush_(CreateSolidBrush(ColourRef(kTranscriptBackground))) {
    if (!dialogs_) {
        auto own = std::make_unique<TWin32Dialogs>();
        ownDialogs_ = own.get();
        dialogs_ = std::move(own);
    }
    InitCommonControlsOnce();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM windowClass = RegisterWindowClass(instance, WindowProc);
    application_ =
        std::make_unique<TApplicationWindow>(platform::WideFromUtf8(platform::ApplicationTitle()),
                                             AppIcon(instance, 32), AppIcon(instance, 16));
    // Created first and then placed: its DPI is that of the monitor it is created on.
    CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), L"",
                    kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight,
                    application_->Handle(), nullptr, instance, this);
    application_->SetMainWindow(hwnd_);
    dpi_ = DpiOfWindow(hwnd_);
    const SIZE frame = FrameSize(dpi_);
    const RECT desktop = WorkAreaOf(hwnd_);
    SetWindowPos(hwnd_, nullptr, desktop.left + (desktop.right - desktop.left - frame.cx) / 2,
                 desktop.top + (desktop.bottom - desktop.top - frame.cy) / 2, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (ownDialogs_) {
        ownDialogs_->SetOwner(hwnd_);
    }
    CreateControls();
    // As a dialog box starts: focus marks hidden until the keyboard is used, unless the user
    // asked to see them always.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    core_ = std::make_unique<form::TForm1Core>(*this, *dialogs_, dispatcher_);
    SetTimer(hwnd_, kTimer1, static_cast<UINT>(kTickInterval.count()), nullptr);
    track_ = std::make_unique<TTrackControls>(*this);
}

TForm1::~TForm1() {
    KillTimer(hwnd_, kTimer1);
    track_.reset();
    core_.reset();
    if (IsWindow(hwnd_)) {
        DestroyWindow(hwnd_);
    }
    application_.reset();
    for (HFONT font : fonts_) {
        DeleteObject(font);
    }
    DeleteObject(transcriptBrush_);
}

void TForm1::Show(int showCommand) {
    // Resolved here, because the test for a minimised start needs the real command. wShowWindow
    // means something only when its flag is set.
    if (showCommand == SW_SHOWDEFAULT) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        GetStartupInfoW(&startup);
        showCommand = startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : SW_SHOWNORMAL;
    }
    const bool minimised = showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                           showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
    application_->Show(false);
    // The window has no maximised state; a minimised start minimises the task-bar entry.
    ShowWindow(hwnd_, minimised ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    // Minimised only now, with the main window already shown: TApplicationWindow hides it, and
    // remembers to bring it back, only if it is visible when the entry is minimised.
    if (minimised) {
        application_->Minimise();
    }
}

// Where the frame is not drawn at the window's DPI (as in Wine), the frame for that DPI leaves
// the client area off by the difference.
void TForm1::FitClientArea() {
    RECT client{}, frame{};
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &frame);
    // The client rectangle starts at 0,0, so right and bottom are its size. A client area 10
    // pixels too narrow gives 10, and the outer width grows by as much; one too wide gives a
    // negative number and shrinks it.
    const int wideBy = Scaled(kClientWidth, dpi_) - client.right;
    const int highBy = Scaled(kClientHeight, dpi_) - client.bottom;
    if (wideBy != 0 || highBy != 0) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + wideBy,
                     frame.bottom - frame.top + highBy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Serves both the first placing and the answer to kGetDpiScaledSize, so a window moved to a
// monitor gets the size it would have had starting there.
SIZE TForm1::FrameSize(UINT dpi) const {
    return FrameSizeForClient({Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi)}, kWindowStyle,
                              0, dpi);
}

// ApplyDpi and SizeComboBox go through controls_, so they run after every control is created.
// core_ is still null all this time, and OnCommand drops whatever the controls report while they
// are set up.
void TForm1::CreateControls() {
    for (int i = 0; i < kControlCount; ++i) {
        const auto control = static_cast<TControl>(i);
        controls_[i] = CreateControl(control);
        if (kControls[i].kind == TKind::ColouredButton) {
            PressAtEveryClick(controls_[i]);
        }
        if (kControls[i].kind == TKind::Edit && kControls[i].accessibleName) {
            GiveAccessibleName(controls_[i], control);
        }
        // A control created later lies above the earlier ones; the tab order is kept apart.
        SetWindowPos(controls_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SetUpComboBox();
    ApplyDpi(dpi_);
    memo_ = std::make_unique<TMemo>(controls_[Memo1]);
    for (int i = 0; i < kControlCount; ++i) {
        if (kControls[i].kind == TKind::CheckBox && kControls[i].checked) {
            SendMessageW(controls_[i], BM_SETCHECK, BST_CHECKED, 0);
        }
    }
}

// Turns one row of the design into a window. Three of the kinds are BUTTONs and differ only in
// style, so that class is the default. For a child window, the menu argument of CreateWindowExW
// carries the control's id.
HWND TForm1::CreateControl(TControl control) {
    const TControlDesign& design = kControls[control];
    const wchar_t* windowClass = L"BUTTON";
    // Clipping siblings keeps a control from painting over another that lies above it.
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    switch (design.kind) {
        case TKind::ComboBox:
            windowClass = L"COMBOBOX";
            style |= CBS_DROPDOWNLIST | WS_VSCROLL;
            break;
        case TKind::Memo:
            windowClass = TMemo::WindowClass();
            style |= WS_VSCROLL;
            extended = WS_EX_CLIENTEDGE;
            break;
        case TKind::Edit:
            windowClass = L"EDIT";
            style |= ES_READONLY | ES_AUTOHSCROLL;
            extended = WS_EX_CLIENTEDGE;
            break;
        case TKind::Button:
            style |= BS_PUSHBUTTON;
            break;
        case TKind::ColouredButton:
            style |= BS_OWNERDRAW;
            break;
        case TKind::CheckBox:
            style |= BS_AUTOCHECKBOX;
            break;
    }
    if (design.visible) {
        style |= WS_VISIBLE;
    }
    if (!design.enabled) {
        style |= WS_DISABLED;
    }
    // A drop-down list shows its selected item, set by SetUpComboBox.
    const std::wstring text = design.kind == TKind::ComboBox ? L"" : WideFromAnsi(design.text);
    // Placed by ApplyDpi.
    return CreateWindowExW(extended, windowClass, text.c_str(), style, design.left, design.top,
                           design.width, design.height, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + control)),
                           GetModuleHandleW(nullptr), nullptr);
}

void TForm1::SetUpComboBox() {
    HWND combo = controls_[ComboBox1];
    // The combo box copies each string during the call, so a temporary is enough.
    for (const std::string& port : PortNames()) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromAnsi(port).c_str()));
    }
    SendMessageW(combo, CB_SETMINVISIBLE, kComboVisibleItems, 0);
    // Selecting by message sends no CBN_SELCHANGE, so state_ does not learn of the first port
    // here; OnCommand reads the box again at each click.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

void TForm1::SizeComboBox() {
    HWND combo = controls_[ComboBox1];
    const int itemHeight = Scaled(kComboItemHeight, dpi_);
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, itemHeight);
    // On the list itself: Wine's combo box sets the items' height only when it draws them.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info)) {
        SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, itemHeight);
    }
    // The field's height follows from its font; make the closed box as high as designed.
    // Measured, since the borders around the field vary, and Wine reads back a field height
    // two pixels off the one it was given.
    LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    // Each pass adds to the field what the whole box still lacks, then measures again: a box 21
    // high that should be 24 gets a field 3 higher. One too high gives a negative difference. The
    // running height is kept in field, not read back, and three passes are the limit in case the
    // box never reaches the height.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT box{};
        GetWindowRect(combo, &box);
        const int missing = Scaled(kControls[ComboBox1].height, dpi_) - (box.bottom - box.top);
        if (missing == 0) {
            break;
        }
        field += missing;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

// Sizes are computed from the 96 DPI design, not from the present ones, so rounding does not add
// up as the window moves between monitors: a width of 75 becomes 113 at 144 DPI and is 75 again at
// 96.
void TForm1::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    for (int i = 0; i < kControlCount; ++i) {
        const TControlDesign& design = kControls[i];
        HFONT font = CreateSansFont(Scaled(design.fontPixels, dpi), design.bold);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The old font is deleted only after the control has the new one, since a control goes on
        // using the handle it was given. Each control has a font of its own, so no other is
        // affected.
        if (fonts_[i]) {
            DeleteObject(fonts_[i]);
        }
        fonts_[i] = font;
        int height = Scaled(design.height, dpi);
        if (design.kind == TKind::ComboBox) {
            // The height given to a drop-down list is that of the field and the opened list.
            height += kComboVisibleItems * Scaled(kComboItemHeight, dpi) + Scaled(2, dpi);
        }
        SetWindowPos(controls_[i], nullptr, Scaled(design.left, dpi), Scaled(design.top, dpi),
                     Scaled(design.width, dpi), height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Comes after the loop, because the new font has changed the height of the combo box's field.
    SizeComboBox();
}

// The form's pointer is stored with the window at WM_NCCREATE. Messages before that, and after
// WM_NCDESTROY has cleared it, get the default handling. hwnd_ is set here because OnMessage uses
// it while CreateWindowExW is still running.
LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return form->OnMessage(message, wParam, lParam);
}

LRESULT TForm1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_TIMER:
            // core_ is null until the constructor is nearly done, and again once the destructor
            // has let it go.
            if (wParam == kTimer1 && core_) {
                core_->Tick();
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            const int control = static_cast<int>(item.CtlID) - kFirstControlId;
            // Checked before it is used as an index into kControls.
            if (control >= 0 && control < kControlCount) {
                DrawColouredButton(item, ColourRef(kControls[control].caption));
                return TRUE;
            }
            break;
        }
        // A read-only EDIT asks for its colours with WM_CTLCOLORSTATIC, a writable one with
        // WM_CTLCOLOREDIT; both are answered alike.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ACTIVATE:
            // Notes which control had the focus as the window is deactivated, so that RestoreFocus
            // can give it back at WM_SETFOCUS. A focus outside this window is not noted.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) {
                    lastFocus_ = focus;
                }
            }
            break;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing.
        case WM_SYSCOMMAND:
            // Minimised, the program is its task-bar entry; the system hides this window.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                application_->Minimise();
                return 0;
            }
            break;
        // Asked before WM_DPICHANGED, for the size wanted at the new DPI. Left unanswered, the
        // system would scale the whole window in proportion, though the frame does not grow
        // exactly so.
        case kGetDpiScaledSize: {
            *reinterpret_cast<SIZE*>(lParam) = FrameSize(static_cast<UINT>(LOWORD(wParam)));
            return TRUE;
        }
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                         suggested.right - suggested.left, suggested.bottom - suggested.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // Has to come before FitClientArea, which measures against the dpi_ stored here.
            ApplyDpi(HIWORD(wParam));
            FitClientArea();
            InvalidateRect(hwnd_, nullptr, TRUE);
            return 0;
        }
        case WM_DESTROY:
            KillTimer(hwnd_, kTimer1);
            // Only a form made to end the program stops the message loop when its window goes.
            if (endsProgram_) {
                PostQuitMessage(0);
            }
            return 0;
        case WM_NCDESTROY:
            // From here on WindowProc no longer reaches the form. hwnd_ keeps its old value, which
            // the destructor then tests.
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Takes the controls' notifications, and also the click that OnEnter makes up. Before a click is
// passed on, the port is read from the combo box, so that core_ acts on the one shown.
void TForm1::OnCommand(int id, int code) {
    const int control = id - kFirstControlId;
    if (!core_ || control < 0 || control >= kControlCount) {
        return;
    }
    if (control == ComboBox1 && code == CBN_SELCHANGE) {
        OnPortPicked();
        return;
    }
    if ((control == Edit1 || control == IN_CMD) && code == EN_CHANGE) {
        OnTextChanged(static_cast<TControl>(control));
        return;
    }
    if (code != BN_CLICKED) {
        return;
    }
    // A pick made without its notification (CB_SETCURSEL from another program) counts too.
    OnPortPicked();
    // Relies on BitBtn7 having the highest TButton value; a button beyond it would not be found.
    for (int i = 0; i <= static_cast<int>(form::TButton::BitBtn7); ++i) {
        const auto button = static_cast<form::TButton>(i);
        if (control == form::ControlOf(button)) {
            core_->Click(button);
            return;
        }
    }
    if (control == CheckBox1 || control == CheckBox2) {
        OnChecked(static_cast<TControl>(control));
    }
}

// The box has ticked itself; the state raises CheckBox1's handler.
void TForm1::OnChecked(TControl box) {
    state_->SetChecked(box, SendMessageW(controls_[box], BM_GETCHECK, 0, 0) == BST_CHECKED);
}

void TForm1::OnPortPicked() {
    // Stored as the text shown, not as an index; with nothing selected, the text is empty.
    state_->SetText(ComboBox1, AnsiFromWide(TextOf(controls_[ComboBox1])));
}

// A read-only box that another program wrote into shows the window's text again.
void TForm1::OnTextChanged(TControl box) {
    const std::wstring shown = ShownText(box);
    // Comparing first also ends the round: SetWindowTextW raises EN_CHANGE again, and that second
    // call finds the texts equal. The same goes for texts written by ControlChanged.
    if (TextOf(controls_[box]) != shown) {
        SetWindowTextW(controls_[box], shown.c_str());
    }
}

// The returned brush fills the control and the background colour fills the cells behind its
// letters, so the two have to match. The system does not delete the brush, so transcriptBrush_ can
// be returned every time.
LRESULT TForm1::OnControlColour(HDC dc, HWND control) {
    if (control == controls_[Memo1]) {
        SetTextColor(dc, ColourRef(kTranscriptText));
        SetBkColor(dc, ColourRef(kTranscriptBackground));
        return reinterpret_cast<LRESULT>(transcriptBrush_);
    }
    if (control == controls_[Edit1] || control == controls_[IN_CMD]) {
        // Read-only, but drawn as a text box rather than greyed.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
}

void TForm1::RestoreFocus() {
    // ComboBox1 gets the focus when none was noted yet or the noted control no longer exists.
    HWND target = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : controls_[ComboBox1];
    SetFocus(target);
}

// True means that the message is used up. Alt only brings out the focus marks and then goes on its
// usual way, so it gives false.
bool TForm1::PreTranslateMessage(const MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
        return OnTab(message);
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        return OnEnter(message);
    }
    if (message.message == WM_SYSKEYDOWN && message.wParam == VK_MENU) {
        ShowFocusMarks();
    }
    return false;
}

void TForm1::ShowFocusMarks() {
    // Sent to the top-level window, whose default handling passes the change on to the child
    // windows.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
}

// As a dialog box's push button: Enter presses it once, however long the key is held.
bool TForm1::OnEnter(const MSG& message) {
    for (int i = 0; i < kControlCount; ++i) {
        if (message.hwnd == controls_[i] && IsButton(static_cast<TControl>(i))) {
            // Bit 30 is set when the key was already down, as in auto-repeat. A repeated Enter, or
            // one on a disabled button, does nothing but still counts as handled.
            const bool repeat = message.lParam & (1 << 30);
            if (!repeat && IsWindowEnabled(message.hwnd) && IsWindowVisible(message.hwnd)) {
                OnCommand(kFirstControlId + i, BN_CLICKED);
            }
            return true;
        }
    }
    return false;
}

bool TForm1::OnTab(const MSG& message) {
    int current = -1;
    for (int i = 0; i < kControlCount; ++i) {
        // The focus may be in a window inside a control, which counts as the control itself.
        if (message.hwnd == controls_[i] || IsChild(controls_[i], message.hwnd)) {
            current = i;
        }
    }
    if (current < 0) {
        return false;
    }
    ShowFocusMarks();
    // Backwards is forwards by one less than the count, which avoids negative indices: with 10
    // controls, Shift+Tab on 3 goes to (3 + 9) % 10 = 2.
    const int step = GetKeyState(VK_SHIFT) < 0 ? kControlCount - 1 : 1;
    // Hidden and disabled controls are passed over. If no other control can take the focus, the
    // walk comes round to the current one and leaves it there.
    for (int next = (current + step) % kControlCount; next != current;
         next = (next + step) % kControlCount) {
        HWND candidate = controls_[next];
        if (IsWindowVisible(candidate) && IsWindowEnabled(candidate)) {
            SetFocus(candidate);
            break;
        }
    }
    return true;
}

// Used both for writing a text and for checking it in OnTextChanged; with two different
// conversions, that check would see a change where there is none.
std::wstring TForm1::ShownText(TControl control) const {
    // IN_CMD holds a path, UTF-8 like every path of the program.
    return control == IN_CMD ? platform::WideFromUtf8(state_->Text(control))
                             : WideFromAnsi(state_->Text(control));
}

// Changes this window's caption only; the task-bar entry keeps the title it was created with.
void TForm1::WindowCaptionChanged(const form::TWindowState& state) {
    SetWindowTextW(hwnd_, WideFromAnsi(state.WindowCaption()).c_str());
}

// Told only of a real change: the total, set by every reply, is laid out, repainted and
// announced only when it is new.
void TForm1::ControlChanged(const form::TWindowState& state, TControl control,
                            form::TAspect aspect) {
    HWND window = controls_[control];
    switch (aspect) {
        case form::TAspect::Text:
            // A drop-down list shows one of its items, so the text is looked up, from the start of
            // the list and as a whole. When it is not there the result is -1, which clears the
            // selection.
            if (control == ComboBox1) {
                const LRESULT item =
                    SendMessageW(window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(ShownText(control).c_str()));
                SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            } else {
                SetWindowTextW(window, ShownText(control).c_str());
            }
            break;
        case form::TAspect::Enabled:
            EnableWindow(window, state.Enabled(control));
            break;
        case form::TAspect::Checked:
            // Setting the tick by message raises no BN_CLICKED, so this does not come back through
            // OnChecked.
            SendMessageW(window, BM_SETCHECK, state.Checked(control) ? BST_CHECKED : BST_UNCHECKED,
                         0);
            break;
    }
}

// This and the Memo1 methods below use memo_ without a check, as it is made before core_ is.
void TForm1::Memo1Add(std::string_view line) {
    memo_->LinesAdd(line);
}

void TForm1::Memo1AddReplyLine(std::string_view line) {
    memo_->LinesAddBeforeRequest(line);
}

void TForm1::Memo1ReplyHandled() {
    memo_->ReplyHandled();
}

void TForm1::Memo1Clear() {
    memo_->Clear();
}

// The form keeps no transcript of its own, so the text is asked of memo_ at each call.
std::string TForm1::Memo1Text() const {
    return memo_->Text();
}
