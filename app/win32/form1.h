#pragma once
// app/win32: the Windows shell. The main window creates the controls of its design, owns the
// timer, and forwards every event to the window's logic in form/, which it serves as its
// controls.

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

    // IControls
    void SetWindowCaption(const std::string& caption) override;
    std::string ButtonCaption(form::TButton button) const override;
    void SetButtonCaption(form::TButton button, const std::string& caption) override;
    void SetButtonEnabled(form::TButton button, bool enabled) override;
    bool Checked(form::TCheckBox box) const override;
    void SetChecked(form::TCheckBox box, bool checked) override;
    void SetEdit1Text(const std::string& text) override;
    void SetIN_CMDText(const std::string& text) override;
    std::string ComboBox1Text() const override;
    void Memo1Add(std::string_view line) override;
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
    LRESULT OnControlColour(HDC dc, HWND control);
    void RestoreFocus();
    HWND ButtonOf(form::TButton button) const;
    HWND BoxOf(form::TCheckBox box) const;

    bool endsProgram_;
    std::unique_ptr<TApplicationWindow> application_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    HWND lastFocus_ = nullptr;
    std::array<HWND, form1_design::kControlCount> controls_{};
    std::array<HFONT, form1_design::kControlCount> fonts_{};
    HBRUSH transcriptBrush_;
    std::unique_ptr<TMemo> memo_;
    std::unique_ptr<form::TForm1Core> core_;
};
