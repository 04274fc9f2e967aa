#pragma once
// app/win32: the Windows shell. The main window creates the controls of its design, owns the
// timer, draws the window's state kept in form/ as it changes, and forwards every event to the
// window's logic there.

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "app/win32/application_window.h"
#include "app/win32/form1_design.h"
#include "app/win32/memo.h"
#include "form/controls.h"
#include "form/form1_core.h"
#include "platform/dialogs.h"
#include "platform/win32/ui_dispatcher_win32.h"

class TTrackControls;
class TWin32Dialogs;

class TForm1 : public form::IControls {
    // First, so that everything built after it can use the boxes.
    std::unique_ptr<platform::IDialogs> dialogs_;
    TWin32Dialogs* ownDialogs_ = nullptr;
    platform::Win32UiDispatcher dispatcher_;

public:
    // With no dialogs given, the system's boxes are used. `endsProgram`: closing the window
    // ends the message loop.
    explicit TForm1(std::unique_ptr<platform::IDialogs> dialogs = nullptr,
                    bool endsProgram = false);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void Show(int showCommand);
    // The keys of a dialog box that the window handles itself: Tab and Shift+Tab in the
    // designed order, Enter on a button. True when `message` was taken. For the message loop,
    // before it translates and dispatches.
    bool PreTranslateMessage(const MSG& message);

    HWND Handle() const { return hwnd_; }
    // The hidden owner that stands for the program in the task bar.
    HWND ApplicationHandle() const { return application_->Handle(); }
    UINT Dpi() const { return dpi_; }
    HWND Control(form1_design::TControl control) const { return controls_[control]; }
    TMemo& Transcript() { return *memo_; }
    form::TForm1Core& Core() { return *core_; }
    // The track of the download, behind the transcript's menu.
    TTrackControls& Track() { return *track_; }

    // IControls
    void Attach(form::TWindowState& state) override { state_ = &state; }
    void WindowCaptionChanged(const form::TWindowState& state) override;
    void ControlChanged(const form::TWindowState& state, form::TControl control,
                        form::TAspect aspect) override;
    void Memo1Add(std::string_view line) override;
    void Memo1AddReplyLine(std::string_view line) override;
    void Memo1ReplyHandled() override;
    void Memo1Clear() override;
    std::string Memo1Text() const override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    HWND CreateControl(form1_design::TControl control);
    void SetUpComboBox();
    // Places, sizes and fonts of the design at `dpi`.
    void ApplyDpi(UINT dpi);
    void SizeComboBox();
    SIZE FrameSize(UINT dpi) const;
    void FitClientArea();
    bool OnTab(const MSG& message);
    bool OnEnter(const MSG& message);
    void ShowFocusMarks();
    void OnCommand(int id, int code);
    // What the user changed in a box, handed to the window's state.
    void OnChecked(form::TControl box);
    void OnPortPicked();
    void OnTextChanged(form::TControl box);
    // A box's text as the window shows it.
    std::wstring ShownText(form::TControl control) const;
    LRESULT OnControlColour(HDC dc, HWND control);
    void RestoreFocus();

    bool endsProgram_;
    std::unique_ptr<TApplicationWindow> application_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    HWND lastFocus_ = nullptr;
    std::array<HWND, form1_design::kControlCount> controls_{};
    std::array<HFONT, form1_design::kControlCount> fonts_{};
    HBRUSH transcriptBrush_;
    std::unique_ptr<TMemo> memo_;
    form::TWindowState* state_ = nullptr;
    std::unique_ptr<form::TForm1Core> core_;
    std::unique_ptr<TTrackControls> track_;
};
