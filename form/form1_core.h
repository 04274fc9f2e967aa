#pragma once
// The main window's state and handlers, shared by every shell. See controls.h.

#include <cstdint>
#include <string>

#include "COM/exchange.h"
#include "COM/link_host.h"
#include "form/controls.h"
#include "form/save_dialog.h"
#include "form/window_state.h"
#include "platform/dialogs.h"
#include "platform/tcomm.h"
#include "platform/ui_dispatcher.h"

namespace form {

class TForm1Core : public com::ILinkHost {
public:
    // Everything given must outlive the core. Runs FormCreate.
    TForm1Core(IControls& controls, platform::IDialogs& dialogs, platform::IUiDispatcher& ui);
    TForm1Core(const TForm1Core&) = delete;
    TForm1Core& operator=(const TForm1Core&) = delete;

    // The shell's entry points. Each runs its handler to the end; a failure is shown in the
    // error box, the rest of that handler is skipped and the window carries on.
    void Click(TButton button);
    void CheckBox1Changed();  // at every change of its state, by the user or the program
    void Tick();              // Timer1, every 100 ms
    // "SaveToFile" ticked with the capture file's name given, as a terminal gives it:
    // CheckBox1's handler takes `fileName` as the save dialog would have confirmed it.
    void SaveToFile(const std::string& fileName);

    // Handlers, by their designer names; these let failures escape.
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

    platform::TComm Comm1;
    TSaveDialog SaveDialog1;
    std::string CaptureFileName;

    // What the shell draws; the shell forwards the user's ticks and picks to it.
    TWindowState& State() { return state_; }
    const TWindowState& State() const { return state_; }
    // What the window shows, as a terminal asks it. The port is open and the commands are
    // enabled (the arrangement of "Close" on BitBtn1).
    bool PortOpen() const;
    // "Stop" on BitBtn4: a download runs.
    bool DownloadRunning() const;
    // The logger did not answer, after the resend: "Error!" in Edit1.
    bool NoAnswerShown() const;

    com::TExchange& Exchange() { return exchange_; }
    // A chunk from the line is being handled: what it adds to the transcript waits until its
    // request is out (IControls::Memo1AddReplyLine).
    bool AnsweringReply() const { return answeringReply_; }
    // Titles the error boxes.
    const std::string& ApplicationTitle() const { return title_; }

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

private:
    template <typename Handler>
    void Guarded(Handler&& handler);
    void SetCommandButtonsEnabled(bool enabled);

    IControls& controls_;
    platform::IDialogs& dialogs_;
    TWindowState state_;
    std::string title_;
    com::TExchange exchange_;
    bool answeringReply_ = false;
    // The name SaveToFile gives CheckBox1's handler, while it runs.
    const std::string* givenCaptureName_ = nullptr;
};

}  // namespace form
