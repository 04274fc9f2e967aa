#include "app/win32/form1.h"

#include <commctrl.h>

#include "app/win32/coloured_button.h"
#include "app/win32/fonts.h"
#include "app/win32/wide_text.h"
#include "app/win32/win32_dialogs.h"
#include "platform/win32/utf16.h"

using namespace form1_design;

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT_PTR kTimer1 = 1;
constexpr int kFirstControlId = 100;
constexpr int kAppIcon = 1;  // in trelvik.rc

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

// The outer rectangle of a window with the design's client area, centred in the work area.
RECT CentredFrame() {
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = desktop.left + (desktop.right - desktop.left - width) / 2;
    const int top = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    return {left, top, left + width, top + height};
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
      transcriptBrush_(CreateSolidBrush(kTranscriptBackground)) {
    if (!dialogs_) {
        auto own = std::make_unique<TWin32Dialogs>();
        ownDialogs_ = own.get();
        dialogs_ = std::move(own);
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM windowClass = RegisterWindowClass(instance, WindowProc);
    const RECT frame = CentredFrame();
    CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), L"",
                    kWindowStyle, frame.left, frame.top, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (ownDialogs_) {
        ownDialogs_->SetOwner(hwnd_);
    }
    CreateControls();
    core_ = std::make_unique<form::TForm1Core>(*this, *dialogs_, dispatcher_);
    SetTimer(hwnd_, kTimer1, kTimerIntervalMs, nullptr);
}

TForm1::~TForm1() {
    KillTimer(hwnd_, kTimer1);
    core_.reset();
    if (IsWindow(hwnd_)) {
        DestroyWindow(hwnd_);
    }
    for (HFONT font : fonts_) {
        DeleteObject(font);
    }
    DeleteObject(transcriptBrush_);
}

void TForm1::Show(int showCommand) {
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
}

void TForm1::CreateControls() {
    for (int i = 0; i < kControlCount; ++i) {
        const auto control = static_cast<TControl>(i);
        controls_[i] = CreateControl(control);
        fonts_[i] = CreateSansFont(kControls[i].fontPixels, kControls[i].bold);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i]), FALSE);
        // A control created later lies above the earlier ones; the tab order is kept apart.
        SetWindowPos(controls_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SetUpComboBox();
    memo_ = std::make_unique<TMemo>(controls_[Memo1]);
    SendMessageW(controls_[CheckBox2], BM_SETCHECK, BST_CHECKED, 0);
}

HWND TForm1::CreateControl(TControl control) {
    const TControlDesign& design = kControls[control];
    const wchar_t* windowClass = L"BUTTON";
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    int height = design.height;
    switch (design.kind) {
        case TKind::ComboBox:
            windowClass = L"COMBOBOX";
            style |= CBS_DROPDOWNLIST | WS_VSCROLL;
            // The height given to a drop-down list is that of the field and the opened list.
            height += kComboVisibleItems * kComboItemHeight + 2;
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
    return CreateWindowExW(extended, windowClass, design.text, style, design.left, design.top,
                           design.width, height, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + control)),
                           GetModuleHandleW(nullptr), nullptr);
}

void TForm1::SetUpComboBox() {
    HWND combo = controls_[ComboBox1];
    for (int n = 1; n <= kComPorts; ++n) {
        const std::wstring item = L"COM" + std::to_wstring(n);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    // On the list itself: Wine's combo box sets the items' height only when it draws them.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info)) {
        SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, kComboItemHeight);
    }
    SendMessageW(combo, CB_SETMINVISIBLE, kComboVisibleItems, 0);
    // The field's height follows from its font; make the closed box as high as designed.
    // Measured, since the borders around the field vary, and Wine reads back a field height
    // two pixels off the one it was given.
    LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT box{};
        GetWindowRect(combo, &box);
        const int missing = kControls[ComboBox1].height - (box.bottom - box.top);
        if (missing == 0) {
            break;
        }
        field += missing;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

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
            if (wParam == kTimer1 && core_) {
                core_->Tick();
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            const int control = static_cast<int>(item.CtlID) - kFirstControlId;
            if (control >= 0 && control < kControlCount) {
                DrawColouredButton(item, kControls[control].caption);
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ACTIVATE:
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
        case WM_DESTROY:
            KillTimer(hwnd_, kTimer1);
            if (endsProgram_) {
                PostQuitMessage(0);
            }
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TForm1::OnCommand(int id, int code) {
    if (!core_ || code != BN_CLICKED) {
        return;
    }
    static constexpr std::pair<TControl, form::TButton> kButtons[] = {
        {BitBtn1, form::TButton::BitBtn1}, {BitBtn2, form::TButton::BitBtn2},
        {BitBtn3, form::TButton::BitBtn3}, {BitBtn4, form::TButton::BitBtn4},
        {BitBtn5, form::TButton::BitBtn5}, {BitBtn6, form::TButton::BitBtn6},
        {BitBtn7, form::TButton::BitBtn7}};
    const int control = id - kFirstControlId;
    for (const auto& [which, button] : kButtons) {
        if (control == which) {
            core_->Click(button);
            return;
        }
    }
    // A click changes the box's state at every press, as SetChecked does.
    if (control == CheckBox1) {
        core_->CheckBox1Changed();
    }
}

LRESULT TForm1::OnControlColour(HDC dc, HWND control) {
    if (control == controls_[Memo1]) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, kTranscriptBackground);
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
    HWND target = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : controls_[ComboBox1];
    SetFocus(target);
}

bool TForm1::PreTranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) {
        return false;
    }
    int current = -1;
    for (int i = 0; i < kControlCount; ++i) {
        if (message.hwnd == controls_[i] || IsChild(controls_[i], message.hwnd)) {
            current = i;
        }
    }
    if (current < 0) {
        return false;
    }
    const int step = GetKeyState(VK_SHIFT) < 0 ? kControlCount - 1 : 1;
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

HWND TForm1::ButtonOf(form::TButton button) const {
    static constexpr TControl kButtons[] = {BitBtn1, BitBtn2, BitBtn3, BitBtn4,
                                            BitBtn5, BitBtn6, BitBtn7};
    return controls_[kButtons[static_cast<int>(button)]];
}

HWND TForm1::BoxOf(form::TCheckBox box) const {
    return controls_[box == form::TCheckBox::CheckBox1 ? CheckBox1 : CheckBox2];
}

void TForm1::SetWindowCaption(const std::string& caption) {
    SetWindowTextW(hwnd_, WideFromAnsi(caption).c_str());
}

std::string TForm1::ButtonCaption(form::TButton button) const {
    return AnsiFromWide(TextOf(ButtonOf(button)));
}

void TForm1::SetButtonCaption(form::TButton button, const std::string& caption) {
    SetWindowTextW(ButtonOf(button), WideFromAnsi(caption).c_str());
}

void TForm1::SetButtonEnabled(form::TButton button, bool enabled) {
    EnableWindow(ButtonOf(button), enabled);
}

bool TForm1::Checked(form::TCheckBox box) const {
    return SendMessageW(BoxOf(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::SetChecked(form::TCheckBox box, bool checked) {
    if (Checked(box) == checked) {
        return;
    }
    SendMessageW(BoxOf(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // The program's change raises the box's event as a click does.
    if (box == form::TCheckBox::CheckBox1 && core_) {
        core_->CheckBox1Changed();
    }
}

void TForm1::SetEdit1Text(const std::string& text) {
    SetWindowTextW(controls_[Edit1], WideFromAnsi(text).c_str());
}

void TForm1::SetIN_CMDText(const std::string& text) {
    // A path, UTF-8 like every path of the program.
    SetWindowTextW(controls_[IN_CMD], platform::WideFromUtf8(text).c_str());
}

std::string TForm1::ComboBox1Text() const {
    return AnsiFromWide(TextOf(controls_[ComboBox1]));
}

void TForm1::Memo1Add(std::string_view line) {
    memo_->LinesAdd(line);
}

void TForm1::Memo1Clear() {
    memo_->Clear();
}

std::string TForm1::Memo1Text() const {
    return memo_->Text();
}
