#pragma once
// The main window's state and handlers, shared by every shell; the presenter of the logger
// session. See controls.h.

#include <cstdint>
#include <string>

#include "COM/exchange.h"
#include "COM/logger_session.h"
#include "form/controls.h"
#include "form/save_dialog.h"
#include "form/window_state.h"
#include "platform/dialogs.h"
#include "platform/tcomm.h"
#include "platform/ui_dispatcher.h"

namespace form {

class TForm1Core : private com::ITranscriptLines, private com::IExchangeEvents {
    // First: Comm1 is its serial component. Its transcript lines come to this presenter.
    com::TLoggerSession session_;

public:
    // Everything given must outlive the core. Runs FormCreate.
    TForm1Core(IControls& controls, platform::IDialogs& dialogs, platform::IUiDispatcher& ui);
    ~TForm1Core() override;
    TForm1Core(const TForm1Core&) = delete;
    TForm1Core& operator=(const TForm1Core&) = delete;

    // The shell's entry points. Each runs its handler to the end; a failure is shown in the
    // error box, the rest of that handler is skipped and the window carries on.
    void Click(TButton button);
    void CheckBox1Changed();  // at every change of its state, by the user or the program
    void Tick();              // Timer1, every 100 ms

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
    void Timer1Timer();

    // The session the window presents; a shell adds its listeners here.
    com::TLoggerSession& Session() { return session_; }
    // The session's serial component.
    platform::TComm& Comm1;
    TSaveDialog SaveDialog1;
    std::string CaptureFileName;

    // What the shell draws; the shell forwards the user's ticks and picks to it.
    TWindowState& State() { return state_; }
    const TWindowState& State() const { return state_; }
    // The session's state, as the window shows it: the port is open ("Close" on BitBtn1);
    // the download button offers Stop; the logger did not answer ("Error!" in Edit1).
    bool PortOpen() const { return session_.State().portOpen; }
    bool DownloadRunning() const;
    bool NoAnswerShown() const;

    com::TExchange& Exchange() { return session_.Exchange(); }
    // A chunk from the line is being handled: what it adds to the transcript waits until its
    // request is out (IControls::Memo1AddReplyLine).
    bool AnsweringReply() const { return session_.AnsweringReply(); }
    // Adds a line to the transcript as the session adds its own: a reply's line while a
    // chunk is handled.
    void Memo1Add(std::string_view line) { LineAdded(line, session_.AnsweringReply()); }
    // Titles the error boxes.
    const std::string& ApplicationTitle() const { return title_; }

private:
    template <typename Handler>
    void Guarded(Handler&& handler);
    // The session's state drawn into the window's: the port's arrangement (BitBtn1's caption
    // and the commands enabled), changed only once the port has opened or closed; the total
    // and what the download button offers, at every change of the state.
    void PresentPort();
    void Present();
    // The records go to the capture file while "SaveToFile" is ticked with a name.
    void PresentCapture();

    // com::ITranscriptLines: the session's lines, into the memo.
    void LineAdded(std::string_view line, bool replyLine) override;
    void ReplyHandled() override;
    // com::IExchangeEvents
    void PortOpened(const std::string&) override { PresentPort(); }
    void PortClosed() override { PresentPort(); }
    void StateChanged() override { Present(); }

    IControls& controls_;
    platform::IDialogs& dialogs_;
    TWindowState state_;
    std::string title_;
};

}  // namespace form
