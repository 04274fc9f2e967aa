/*
 * Connects a shell's clicks, ticks and received chunks to the exchange and to the window state.
 * The shell enters through Click, CheckBox1Changed and Tick and the port through OnReceiveData;
 * these go through Guarded to a handler. The exchange calls back through the ILinkHost methods,
 * which reach the port, the state, the transcript or a dialog. Button captions double as program
 * state, so changing their wording changes what PortOpen and DownloadRunning answer.
 */
#include "form/form1_core.h"

#include "form/text_files.h"
#include "platform/app_title.h"
#include "platform/error_box.h"
#include "platform/regional.h"
#include "platform/scoped_value.h"

namespace form {

TForm1Core::TForm1Core(IControls& controls, platform::IDialogs& dialogs,
                       platform::IUiDispatcher& ui)
    : Comm1(ui),
      SaveDialog1(dialogs),
      controls_(controls),
      dialogs_(dialogs),
      title_(platform::ApplicationTitle()),
      exchange_(*this) {
    // Set before Attach, so that a shell can replace it there: TNoWindow sets it to null.
    state_.SetObserver(&controls_);
    state_.OnCheckBox1Change = [this] { CheckBox1Changed(); };
    controls_.Attach(state_);
    Comm1.OnReceiveData = [this](platform::TComm* sender, const uint8_t* buffer, uint16_t length) {
        {
            // A box opened by the handler may run another chunk inside it.
            const platform::TScopedValue<bool> answering(answeringReply_, true);
            Guarded([&] { Comm1ReceiveData(sender, buffer, length); });
        }
        // Reached after a failed handler too, since Guarded shows the failure instead of letting
        // it out; the lines held back are then released.
        controls_.Memo1ReplyHandled();
    };
    FormCreate();
}

// May nest, as when a handler changes CheckBox1: an inner failure is shown there and the outer
// handler goes on.
template <typename Handler>
void TForm1Core::Guarded(Handler&& handler) {
    platform::RunHandler(dialogs_, title_, std::forward<Handler>(handler));
}

void TForm1Core::Click(TButton button) {
    using Handler = void (TForm1Core::*)();
    // Indexed by the button's enum value, so the order must follow TButton's from zero, and a new
    // button needs an entry here.
    static constexpr Handler kHandlers[] = {&TForm1Core::BitBtn1Click, &TForm1Core::BitBtn2Click,
                                            &TForm1Core::BitBtn3Click, &TForm1Core::BitBtn4Click,
                                            &TForm1Core::BitBtn5Click, &TForm1Core::BitBtn6Click,
                                            &TForm1Core::BitBtn7Click};
    Guarded([this, handler = kHandlers[static_cast<int>(button)]] { (this->*handler)(); });
}

void TForm1Core::CheckBox1Changed() {
    Guarded([this] { CheckBox1Click(); });
}

void TForm1Core::Tick() {
    Guarded([this] { Timer1Timer(); });
}

void TForm1Core::SaveToFile(const std::string& fileName) {
    // Holding only a pointer is enough, because the handler runs inside the SetChecked calls
    // below, before fileName can go away.
    const platform::TScopedValue<const std::string*> given(givenCaptureName_, &fileName);
    // Unticked first, so the tick is a change and the handler runs.
    state_.SetChecked(form::CheckBox1, false);
    state_.SetChecked(form::CheckBox1, true);
}

void TForm1Core::FormCreate() {
    state_.SetWindowCaption("Trelvik V1.02");
    exchange_.ReplyTag = 0;
    exchange_.BlockSeq = 0;
    exchange_.ReportedTotal = 0;
}

void TForm1Core::SetCommandButtonsEnabled(bool enabled) {
    // BitBtn7 is not listed, so opening or closing the port leaves its enabled state alone.
    for (const TButton button : {TButton::BitBtn4, TButton::BitBtn5, TButton::BitBtn6}) {
        state_.SetEnabled(ControlOf(button), enabled);
    }
}

// The caption is the arrangement: it changes only once the port has opened or closed.
bool TForm1Core::PortOpen() const {
    return state_.Text(form::BitBtn1) == "Close";
}

bool TForm1Core::DownloadRunning() const {
    return state_.Text(form::BitBtn4) == "Stop";
}

bool TForm1Core::NoAnswerShown() const {
    // Edit1 also shows the total, so this turns false once another text replaces the error.
    return state_.Text(Edit1) == "Error!";
}

void TForm1Core::BitBtn1Click() {
    if (!PortOpen()) {
        Comm1.CommName = state_.Text(ComboBox1);
        // If this throws, the caption and the command buttons stay as they were, so the next click
        // tries to open again.
        Comm1.StartComm();
        state_.SetText(form::BitBtn1, "Close");
        SetCommandButtonsEnabled(true);
    } else {
        Comm1.StopComm();
        state_.SetText(form::BitBtn1, "Open");
        SetCommandButtonsEnabled(false);
    }
}

void TForm1Core::BitBtn2Click() {
    if (!SaveDialog1.Execute()) {
        return;
    }
    // The name is used exactly as confirmed; unlike CheckBox1Click, no ".TXT" is added.
    SaveTranscriptFile(SaveDialog1.FileName, controls_.Memo1Text());
}

void TForm1Core::BitBtn3Click() {
    controls_.Memo1Clear();
}

void TForm1Core::BitBtn4Click() {
    exchange_.BitBtn4Click();
}

void TForm1Core::BitBtn5Click() {
    exchange_.BitBtn5Click();
}

void TForm1Core::BitBtn6Click() {
    exchange_.BitBtn6Click();
}

void TForm1Core::BitBtn7Click() {
    exchange_.BitBtn7Click();
}

void TForm1Core::CheckBox1Click() {
    if (!state_.Checked(form::CheckBox1)) {
        return;
    }
    if (givenCaptureName_ != nullptr) {
        // Kept in the dialog as if confirmed there, so the next Execute, for Save too, offers this
        // name.
        SaveDialog1.FileName = *givenCaptureName_;
    } else if (!SaveDialog1.Execute()) {
        // Runs this handler again, nested; it ends at once.
        state_.SetChecked(form::CheckBox1, false);
        return;
    }
    CaptureFileName = WithTxtExtension(SaveDialog1.FileName);
    // Cuts an existing file to nothing, so ticking the box again with the same name starts the
    // capture afresh.
    CreateEmptyTextFile(CaptureFileName);
    state_.SetText(IN_CMD, CaptureFileName);
}

void TForm1Core::Comm1ReceiveData(platform::TComm*, const uint8_t* buffer, uint16_t bufferLength) {
    // answeringReply_ is set by the OnReceiveData lambda, not here; a direct call would send the
    // reply's lines through plain Memo1Add.
    exchange_.HandleReply(buffer, bufferLength);
}

void TForm1Core::Timer1Timer() {
    // The exchange counts its waits in these calls: at 100 ms each, 12 ticks last about 1.2 s and
    // 30 about 3 s.
    exchange_.ReplyTick();
}

void TForm1Core::CommWrite(const uint8_t* data, uint16_t count) {
    Comm1.WriteCommData(data, count);
}

// Every reply sets the total, which rarely changes; the state tells the shell only of a new one.
void TForm1Core::SetEdit1Text(const std::string& text) {
    state_.SetText(Edit1, text);
}

std::string TForm1Core::BitBtn4Caption() const {
    return state_.Text(form::BitBtn4);
}

void TForm1Core::SetBitBtn4Caption(const std::string& caption) {
    state_.SetText(form::BitBtn4, caption);
}

// The one place that tells a reply's lines from the others.
void TForm1Core::Memo1Add(std::string_view line) {
    if (answeringReply_) {
        controls_.Memo1AddReplyLine(line);
    } else {
        controls_.Memo1Add(line);
    }
}

bool TForm1Core::CheckBox1Checked() const {
    return state_.Checked(form::CheckBox1);
}

bool TForm1Core::CheckBox2Checked() const {
    return state_.Checked(form::CheckBox2);
}

bool TForm1Core::AskYesNo(const std::string& title, const std::string& text) {
    return dialogs_.AskYesNo(title, text);
}

std::string TForm1Core::CurrentDateText() {
    return platform::DateToStr();
}

std::string TForm1Core::CurrentTimeText() {
    return platform::TimeToStr();
}

}  // namespace form
