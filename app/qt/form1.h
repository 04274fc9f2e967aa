#pragma once
// app: the Qt shell. The main window draws the window's state kept in form/ as it changes, owns
// the timer, and forwards every event to the window's logic there.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/qt/qt_ui_dispatcher.h"
#include "form/controls.h"
#include "form/design.h"
#include "form/form1_core.h"
#include "platform/dialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TMemo;
class TTrackControls;

class TForm1 : public QWidget, public form::IControls {
    // First, so that everything built after it can use the boxes.
    std::unique_ptr<platform::IDialogs> dialogs_;
    QtUiDispatcher dispatcher_;

public:
    // With no dialogs given, the real Qt boxes are used.
    explicit TForm1(std::unique_ptr<platform::IDialogs> dialogs = nullptr);
    ~TForm1() override;

    // Controls, by their designer names.
    QComboBox* ComboBox1;
    TMemo* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QLineEdit* IN_CMD;
    QPushButton* BitBtn5;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* BitBtn4;
    QPushButton* BitBtn6;
    QCheckBox* CheckBox2;
    QPushButton* BitBtn7;
    QTimer* Timer1;

    // The state and handlers behind the controls.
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void WireEvents();
    void ShowText(const form::TWindowState& state, form::TControl control);

    std::array<QWidget*, form::kControlCount> widgets_{};
    form::TWindowState* state_ = nullptr;
    std::unique_ptr<form::TForm1Core> core_;
    std::unique_ptr<TTrackControls> track_;
    bool centred_ = false;
};
