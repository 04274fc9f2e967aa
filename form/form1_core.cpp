/*
 * Joins the shell to the logger session in both directions. Clicks, timer ticks and changes of
 * CheckBox1 enter through guarded calls that run the matching handler, which gives the session its
 * commands. The session reports back through its listener calls, and these write captions, texts
 * and enabled states into state_, whose observer is the shell. Handlers therefore leave the port
 * and download captions alone and read session_.State() to choose a command.
 */
#include "form/form1_core.h"

#include "COM/clear_log_texts.h"
#include "form/session_view.h"
#include "form/text_files.h"
#include "platform/app_title.h"
#include "platform/error_box.h"

namespace form {

TForm1Core::TForm1Core(IControls& controls, platform::IDialogs& dialogs,
                       platform::IUiDispatcher& ui)
    : session_(ui, *this,
               [this](const std::exception& error) {
                   // Runs only when called: dialogs_ and title_ are initialised after session_.
                   platform::ShowException(dialogs_, title_, error);
               }),
      Comm1(session_.Comm()),
      SaveDialog1(dialogs),
      controls_(controls),
      dialogs_(dialogs),
      title_(platform::ApplicationTitle()) {
    // Observer and Attach come before FormCreate, whose caption is the first change made here.
    state_.SetObserver(&controls_);
    state_.OnCheckBox1Change = [this] { CheckBox1Changed(); };
    state_.OnCheckBox2Change = [this] { session_.ShowRecords(state_.Checked(CheckBox2)); };
    controls_.Attach(state_);
    // The callback above fires on changes only, so the box's initial state is passed by hand.
    session_.ShowRecords(state_.Checked(CheckBox2));
    session_.AddListener(*this);
    FormCreate();
}

TForm1Core::~TForm1Core() {
    // session_ is declared first and so destroyed last; unregistering here keeps it from calling
    // Present once state_ is gone.
    session_.RemoveListener(*this);
}

template <typename Handler>
void TForm1Core::Guarded(Handler&& handler) {
    platform::RunHandler(dialogs_, title_, std::forward<Handler>(handler));
}

void TForm1Core::Click(TButton button) {
    using Handler = void (TForm1Core::*)();
    // Indexed by TButton's value, so the order must match the enum: BitBtn4 is 3 and picks
    // BitBtn4Click.
    static constexpr Handler kHandlers[] = {&TForm1Core::BitBtn1Click, &TForm1Core::BitBtn2Click,
                                            &TForm1Core::BitBtn3Click, &TForm1Core::BitBtn4Click,
                                            &TForm1Core::BitBtn5Click, &TForm1Core::BitBtn6Click,
                                            &TForm1Core::BitBtn7Click};
    Guarded([this, handler = kHandlers[static_cast<int>(button)]] { (this->*handler)(); });
}

void TForm1Core::CheckBox1Changed() {
    // Needed for an untick, where the handler returns at once: this call is what passes the
    // session an empty name.
    PresentCapture();
    Guarded([this] { CheckBox1Click(); });
}

void TForm1Core::Tick() {
    Guarded([this] { Timer1Timer(); });
}

void TForm1Core::FormCreate() {
    state_.SetWindowCaption("Trelvik V1.02");
    com::TExchange& exchange = session_.Exchange();
    exchange.ReplyTag = 0;
    exchange.BlockSeq = 0;
    exchange.ReportedTotal = 0;
}

bool TForm1Core::DownloadRunning() const {
    return session_.State().startStop == com::TStartStop::Stop;
}

bool TForm1Core::NoAnswerShown() const {
    return session_.State().totalReading == com::TTotalReading::NoAnswer;
}

void TForm1Core::PresentPort() {
    const bool open = session_.State().portOpen;
    state_.SetText(form::BitBtn1, PortButtonCaption(open));
    // The design creates these three disabled, matching a closed port.
    for (const TButton button : {TButton::BitBtn4, TButton::BitBtn5, TButton::BitBtn6}) {
        state_.SetEnabled(ControlOf(button), open);
    }
}

void TForm1Core::Present() {
    const com::TSessionState s = session_.State();
    // Every reply sets the total, which rarely changes; the state tells the shell only of a
    // new one.
    state_.SetText(Edit1, TotalText(s.totalReading, s.total));
    state_.SetText(form::BitBtn4, StartStopCaption(s.startStop));
}

void TForm1Core::PresentCapture() {
    session_.CaptureTo(state_.Checked(form::CheckBox1) ? CaptureFileName : std::string());
}

void TForm1Core::BitBtn1Click() {
    if (!session_.State().portOpen) {
        session_.OpenPort(state_.Text(ComboBox1));
    } else {
        session_.ClosePort();
    }
}

void TForm1Core::BitBtn2Click() {
    if (!SaveDialog1.Execute()) {
        return;
    }
    SaveTranscriptFile(SaveDialog1.FileName, controls_.Memo1Text());
}

void TForm1Core::BitBtn3Click() {
    controls_.Memo1Clear();
}

void TForm1Core::BitBtn4Click() {
    if (session_.State().startStop == com::TStartStop::Start) {
        session_.StartDownload();
    } else {
        session_.StopDownload();
    }
}

void TForm1Core::BitBtn5Click() {
    session_.AskTotal();
}

// Ticks and chunks go on while the question is open.
void TForm1Core::BitBtn6Click() {
    // EraseLog is called for either answer and receives it as its argument.
    session_.EraseLog(dialogs_.AskYesNo(com::kClearLogTitle, com::kClearLogQuestion));
}

void TForm1Core::BitBtn7Click() {
    session_.Test();
}

void TForm1Core::CheckBox1Click() {
    if (!state_.Checked(form::CheckBox1)) {
        return;
    }
    // On cancel the box is unticked, and the nested CheckBox1Changed also withdraws the capture
    // name.
    if (!SaveDialog1.Execute()) {
        // Runs this handler again, nested; it ends at once.
        state_.SetChecked(form::CheckBox1, false);
        return;
    }
    CaptureFileName = WithTxtExtension(SaveDialog1.FileName);
    // Must follow the assignment, since it passes CaptureFileName on. If creating the file then
    // throws, IN_CMD keeps its earlier text.
    PresentCapture();
    CreateEmptyTextFile(CaptureFileName);
    state_.SetText(IN_CMD, CaptureFileName);
}

void TForm1Core::Timer1Timer() {
    session_.Tick();
}

// The one place that tells a reply's lines from the others.
void TForm1Core::LineAdded(std::string_view line, bool replyLine) {
    // Lines from the public Memo1Add pass here too, flagged by whether a chunk is being handled.
    if (replyLine) {
        controls_.Memo1AddReplyLine(line);
    } else {
        controls_.Memo1Add(line);
    }
}

void TForm1Core::ReplyHandled() {
    controls_.Memo1ReplyHandled();
}

}  // namespace form
