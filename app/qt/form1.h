#pragma once
// app: the Qt shell. The main window draws the controls, owns the timer, and forwards every
// event to the window's logic in form/, which it serves as its controls.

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
    void Memo1Clear() override;
    std::string Memo1Text() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void WireEvents();
    QPushButton* ButtonOf(form::TButton button) const;
    QCheckBox* BoxOf(form::TCheckBox box) const;

    std::array<QWidget*, form::kControlCount> widgets_{};
    std::unique_ptr<form::TForm1Core> core_;
    bool centred_ = false;
};
