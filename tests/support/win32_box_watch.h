#pragma once
// Watches for the modal box that the code under test opens on this thread, notes how it looks
// and answers it from a timer, which the box's own message loop dispatches.

#include <windows.h>

#include <functional>
#include <string>

struct SeenBox {
    bool shown = false;
    std::wstring title, text;
    bool hasIcon = false;
    bool ownerDisabled = false;
    bool ok = false, cancel = false, yes = false, no = false;
    int defaultButton = 0;       // control id
    bool conditionHeld = false;  // `until` held while the box was open
};

class BoxWatch {
public:
    // Answers the box with `answer` once `until` holds, or after `timeoutMs`.
    BoxWatch(
        HWND owner, int answer, std::function<bool()> until = [] { return true; },
        DWORD timeoutMs = 10000)
        : owner_(owner),
          answer_(answer),
          until_(std::move(until)),
          deadline_(GetTickCount64() + timeoutMs) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, Check);
    }
    ~BoxWatch() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    const SeenBox& Seen() const { return seen_; }

private:
    static BOOL CALLBACK IsBox(HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK NoteChild(HWND child, LPARAM watch) {
        auto& seen = reinterpret_cast<BoxWatch*>(watch)->seen_;
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"Static") == 0) {
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                // Wine keeps an icon control in every box, empty when there is no icon.
                seen.hasIcon = seen.hasIcon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
            } else {
                wchar_t text[256] = {};
                GetWindowTextW(child, text, 256);
                seen.text += text;
            }
        }
        return TRUE;
    }
    static BOOL CALLBACK FindDefPushButton(HWND child, LPARAM id) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"Button") == 0 && IsWindowVisible(child) &&
            (GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            *reinterpret_cast<int*>(id) = GetDlgCtrlID(child);
            return FALSE;
        }
        return TRUE;
    }
    // The button that Enter presses, or 0 while the box has not settled on one.
    static int DefaultButton(HWND box) {
        int found = 0;
        EnumChildWindows(box, FindDefPushButton, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static void CALLBACK Check(HWND, UINT, UINT_PTR, DWORD) {
        BoxWatch* watch = current_;
        if (!watch) {
            return;
        }
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), IsBox, reinterpret_cast<LPARAM>(&box));
        if (!box) {
            return;
        }
        SeenBox& seen = watch->seen_;
        // The default button by its style, not by the focus: without a window manager the box
        // may never be given the focus at all.
        const int defaultButton = DefaultButton(box);
        if (!seen.shown && defaultButton == 0 && GetTickCount64() < watch->deadline_) {
            return;
        }
        if (!seen.shown) {
            seen.shown = true;
            wchar_t title[256] = {};
            GetWindowTextW(box, title, 256);
            seen.title = title;
            EnumChildWindows(box, NoteChild, reinterpret_cast<LPARAM>(watch));
            seen.ownerDisabled = !IsWindowEnabled(watch->owner_);
            seen.ok = GetDlgItem(box, IDOK) != nullptr;
            seen.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
            seen.yes = GetDlgItem(box, IDYES) != nullptr;
            seen.no = GetDlgItem(box, IDNO) != nullptr;
            seen.defaultButton = defaultButton;
        }
        const bool held = watch->until_();
        if (held || GetTickCount64() > watch->deadline_) {
            seen.conditionHeld = held;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(watch->answer_, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, watch->answer_)));
        }
    }

    static inline BoxWatch* current_ = nullptr;
    HWND owner_;
    int answer_;
    std::function<bool()> until_;
    ULONGLONG deadline_;
    UINT_PTR timer_ = 0;
    SeenBox seen_;
};
