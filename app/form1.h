#pragma once
// The main window: it owns every control, the serial port and the timer, wires their events
// to handlers, and lends itself to the exchange engine as its window and port.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "COM/exchange.h"
#include "COM/link_host.h"
#include "app/save_dialog.h"
#include "platform/dialogs.h"
#include "platform/tcomm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TMemo;

class TForm1 : public QWidget, public com::ILinkHost {
    // First, so that everything built after it can use the boxes.
    std::unique_ptr<platform::IDialogs> dialogs_;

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
    std::unique_ptr<platform::TComm> Comm1;
    TSaveDialog SaveDialog1;
    std::string CaptureFileName;

    com::TExchange& Exchange() { return exchange_; }

    // Handlers.
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void CheckBox1Click();
    void Comm1ReceiveData(platform::TComm* sender, const uint8_t* buffer, uint16_t bufferLength);
    void Timer1Timer();

    // ILinkHost
    void CommWrite(const uint8_t* data, uint16_t count) override;
    void SetEdit1Text(const std::string& text) override;
    std::string BitBtn4Caption() const override;
    void SetBitBtn4Caption(const std::string& caption) override;
    void Memo1Add(std::string_view line) override;
    bool CheckBox1Checked() const override;
    bool CheckBox2Checked() const override;
    std::string CurrentCaptureFileName() const override { return CaptureFileName; }
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::string CurrentDateText() override;
    std::string CurrentTimeText() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void WireEvents();
    template <typename Handler>
    void Guarded(Handler&& handler);

    std::string title_;
    com::TExchange exchange_;
    bool centred_ = false;
};
