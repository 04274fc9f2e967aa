/*
 * Carries out the program's commands by clicking the buttons of the form's core and reading the
 * results from its controls, its dialogs and outcome_. A command opens the port, resets outcome_,
 * clicks its button and lets loop_ run Tick until the end condition holds; it then closes the port
 * and turns the outcome into an exit code. Download also takes lines and blocks through callbacks
 * while the loop runs. Its files written beside are committed only after a whole download.
 */
#include "app/cli/session.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/cli/exit_codes.h"
#include "app/cli/port_reasons.h"
#include "app/cli/ports.h"
#include "app/cli/progress.h"
#include "app/cli/terminal.h"
#include "form/text_files.h"

namespace cli {

using form::TButton;

TCliSession::TCliSession(TCliLoop& loop) : loop_(loop) {
    core_ = std::make_unique<form::TForm1Core>(controls_, dialogs_, loop_);
    core_->Exchange().SetEvents(&outcome_);
    // Counts the bytes for the progress line, then hands the chunk on as the window does.
    platform::TComm::TReceiveDataEvent received = core_->Comm1.OnReceiveData;
    // The former handler is captured by value because the member is replaced here; a call through
    // OnReceiveData would come back to this lambda without end.
    core_->Comm1.OnReceiveData = [this, received](platform::TComm* sender, const uint8_t* buffer,
                                                  uint16_t length) {
        bytesReceived_ += length;
        received(sender, buffer, length);
    };
}

TCliSession::~TCliSession() {
    Close();
}

void TCliSession::Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
    std::fflush(stderr);
}

bool TCliSession::PrintedToStandardOutput() {
    // Output is buffered, so a full disk or a closed pipe may show only at the flush; ferror also
    // catches a write that failed earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    Fail(std::string("standard output: ") + std::strerror(errno));
    return false;
}

void TCliSession::ReleasePortNow() {
    core_->Comm1.StopComm();
}

bool TCliSession::Open(const std::string& port) {
    controls_.SetComboBox1Text(port);
    core_->Click(TButton::BitBtn1);
    // Named as it was at the opening: a device that goes away can take its link along.
    described_ = DescribePort(port);
    if (core_->PortOpen()) {
        openedDevice_ = OpenedDevice(port);
        return true;
    }
    // The window's text, then what the system shows of the reason.
    std::string message = "cannot open " + described_ + ": " +
                          dialogs_.TakeError().value_or("Error opening serial port.");
    if (const std::string reason = OpenFailureReason(port); !reason.empty()) {
        message += " (" + reason + ")";
    }
    Fail(message);
    return false;
}

void TCliSession::Close() {
    // The same button opens and closes the port. Without this check a second Close, such as the
    // destructor's after a command, would open it again.
    if (core_ && core_->PortOpen()) {
        core_->Click(TButton::BitBtn1);
    }
}

void TCliSession::Tick() {
    core_->Tick();
    if (afterTick_) {
        afterTick_();
    }
}

std::string TCliSession::NoAnswerText() const {
    return "no answer from the logger on " + described_ + ": Error!";
}

void TCliSession::FailNoAnswer() {
    Fail(NoAnswerText());
}

int TCliSession::Sum(const std::string& port) {
    if (!Open(port)) {
        return kPortError;
    }
    outcome_.Reset();
    core_->Click(TButton::BitBtn5);
    loop_.Run([this] { Tick(); }, [this] { return core_->Exchange().LinkState == com::Idle; });
    Close();
    // Asked before anything else, so that a run cut short is not reported as a silent logger.
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (NoAnswer()) {
        FailNoAnswer();
        return kNoAnswer;
    }
    std::printf("%s\n", controls_.Edit1Text().c_str());
    return PrintedToStandardOutput() ? kSuccess : kFileError;
}

int TCliSession::ClearLog(const std::string& port, TCliDialogs::TAsk ask, std::FILE* confirmation) {
    if (!Open(port)) {
        return kPortError;
    }
    // The question comes up inside the click on BitBtn6, so the answer is known when Click
    // returns. It also stays false when nothing was asked.
    bool yes = false;
    dialogs_.SetAsk([&](const std::string& title, const std::string& text) {
        yes = ask(title, text);
        return yes;
    });
    outcome_.Reset();
    core_->Click(TButton::BitBtn6);
    if (!yes) {
        Close();
        Fail("the track log was not cleared");
        return kAnsweredNo;
    }
    loop_.Run([this] { Tick(); }, [this] { return core_->Exchange().LinkState == com::Idle; });
    Close();
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (outcome_.erased) {
        std::fprintf(confirmation, "Clear Track Log Ok!\n");
        // A failure on standard output is reported with its reason; on another stream it shows
        // only in the exit code.
        if (confirmation != stdout) {
            return std::fflush(confirmation) == 0 ? kSuccess : kFileError;
        }
        return PrintedToStandardOutput() ? kSuccess : kFileError;
    }
    if (NoAnswer()) {
        FailNoAnswer();
        return kNoAnswer;
    }
    // What is left is a logger that was not silent but did not confirm either, hence a code other
    // than kNoAnswer.
    Fail("the logger did not confirm the clearing on " + described_);
    return kStopped;
}

std::string TCliSession::KeptFilesText(const std::vector<TSafeOutputFile*>& files, bool anyBlock) {
    std::string kept, untouched;
    size_t untouchedCount = 0;
    for (TSafeOutputFile* file : files) {
        if (!file->Beside()) {
            continue;
        }
        if (anyBlock) {
            kept += (kept.empty() ? "" : " and ") + file->WritePath();
        } else {
            file->Discard();  // nothing came that it could keep
        }
        untouched += (untouched.empty() ? "" : " and ") + file->Path();
        ++untouchedCount;
    }
    std::string text;
    if (!kept.empty()) {
        text += "; what came is kept in " + kept;
    }
    if (!untouched.empty()) {
        text +=
            "; " + untouched + (untouchedCount == 1 ? " stays as it was" : " stay as they were");
    }
    return text;
}

int TCliSession::Download(const std::string& port, ITranscriptSink& transcript,
                          const TDownloadOptions& options) {
    if (!Open(port)) {
        return kPortError;
    }
    // The capture goes beside a file already there, until the end line says it is whole.
    std::optional<TSafeOutputFile> capture;
    if (options.capture) {
        capture.emplace(WithTxtExtension(*options.capture));
        capturePath_ = capture->Path();
        // The answer has to be set before the box is checked, since checking it makes the core ask
        // for the file name. An error in opening the capture is then waiting in dialogs_.
        dialogs_.SetSaveAnswer(capture->WritePath());
        controls_.SetChecked(form::TCheckBox::CheckBox1, true);
        if (const auto error = dialogs_.TakeError()) {
            Close();
            capture->Discard();
            Fail("capture file " + core_->CaptureFileName + ": " + *error);
            return kFileError;
        }
    }
    if (!transcript.Begin()) {
        Close();
        if (capture) {
            capture->Discard();
        }
        // Error() is read without a test, so a Begin that returns false must have set it.
        Fail(*transcript.Error());
        return kFileError;
    }

    std::optional<TProgressLine> line;
    if (options.progress) {
        line.emplace(stderr, TerminalColumns(), ClearToEndOfLine());
    }
    outcome_.Reset();
    // passBlockOn calls onBlock without testing it, and relies on no block text being kept when
    // there is no such callback.
    outcome_.keepBlockText = static_cast<bool>(options.onBlock);
    controls_.OnMemo1Add = [&](std::string_view text, bool replyLine) {
        if (line && options.progressSharesOutput) {
            // Text and progress share a terminal here, so the line is emptied first; the next tick
            // draws it again.
            line->Hide();
        }
        transcript.Add(text);
        // A reply's lines wait until its request is out; they are written right after it.
        if (!replyLine) {
            transcript.Flush();
        }
    };
    // The block goes on once its reply's handler has returned, its next request written.
    auto passBlockOn = [&] {
        if (outcome_.blockText) {
            options.onBlock(*outcome_.blockText);
            outcome_.blockText.reset();
        }
    };
    controls_.OnMemo1ReplyHandled = [&] {
        passBlockOn();
        transcript.Flush();
    };
    const auto started = std::chrono::steady_clock::now();
    bytesReceived_ = 0;
    auto figures = [&] {
        TProgress p;
        p.port = port;
        p.blocks = outcome_.blocks;
        p.bytes = bytesReceived_;
        p.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        p.edit1 = controls_.Edit1Text();
        return p;
    };
    if (line) {
        afterTick_ = [&] { line->Show(ProgressText(figures())); };
    }

    core_->Click(TButton::BitBtn4);
    if (line) {
        line->Show(ProgressText(figures()));
    }
    loop_.Run([this] { Tick(); },
              [&] {
                  // A capture or transcript error also ends the run, since going on would fetch
                  // data that can no longer be kept in full.
                  return outcome_.end || outcome_.noAnswer ||
                         core_->Exchange().LinkState == com::Idle || dialogs_.HasError() ||
                         transcript.Error().has_value();
              });
    // These callbacks refer to locals of this function, so they are taken off before it returns.
    afterTick_ = nullptr;
    controls_.OnMemo1ReplyHandled = nullptr;
    controls_.OnMemo1Add = nullptr;

    const bool whole = outcome_.end == com::TDownloadEnd::EndLine;
    // A reply whose handling failed midway: its block is in the transcript all the same.
    passBlockOn();
    int code = kSuccess;
    std::string outcome = "done";
    std::string message;
    // The button that started the download also stops it. After an end line or a missing answer it
    // is left alone, as the download is over by then.
    if (!whole && !outcome_.noAnswer) {
        // "Stop": nothing more goes to the logger, late replies are ignored.
        core_->Click(TButton::BitBtn4);
    }
    // The first cause that applies wins, and an interruption counts even if the end line has come.
    // It sets no message, so Fail speaks only if there are files to mention.
    if (loop_.Interrupted()) {
        code = kInterrupted;
        outcome = "interrupted";
    } else if (const auto error = dialogs_.TakeError()) {
        code = kFileError;
        outcome = "stopped";
        message = "capture file " + core_->CaptureFileName + ": " + *error;
    } else if (transcript.Error()) {
        code = kFileError;
        outcome = "stopped";
        message = *transcript.Error();
    } else if (NoAnswer()) {
        code = kNoAnswer;
        outcome = "no answer";
        message = NoAnswerText();
    } else if (!whole) {
        code = kStopped;
        outcome = "stopped without the end line";
        message = "the download from " + described_ + " stopped without its end line: " +
                  (LineHungUp(openedDevice_) ? "the line was hung up" : "the logger fell silent");
    }
    Close();
    // Whatever the outcome, the bytes so far are what "Save" would write now.
    transcript.Finish();
    // Finish can be the first to meet a write error. An earlier cause keeps its own code and
    // message.
    if (code == kSuccess && transcript.Error()) {
        code = kFileError;
        message = *transcript.Error();
    }
    std::vector<TSafeOutputFile*> files;
    if (capture) {
        files.push_back(&*capture);
    }
    if (TSafeOutputFile* output = transcript.File()) {
        files.push_back(output);
    }
    if (code == kSuccess) {
        // Whole: each file takes its place.
        for (TSafeOutputFile* file : files) {
            // Commit runs for each file even after one has failed; the first error is the one
            // reported.
            if (const auto error = file->Commit(); error && message.empty()) {
                code = kFileError;
                message = file->Path() + ": " + *error;
            }
        }
    }
    // Tested anew, not as an else: a failed Commit has changed the code by now, and the files
    // still beside have to be named.
    if (code != kSuccess) {
        const std::string kept = KeptFilesText(files, outcome_.blocks > 0);
        if (!kept.empty()) {
            message = (message.empty() ? outcome : message) + kept;
        }
    }
    if (line) {
        // The progress line is ended before Fail prints, or the message would run on in the same
        // row.
        line->Finish(SummaryText(figures(), outcome));
    } else if (options.summary) {
        std::fprintf(stderr, "%s\n", SummaryText(figures(), outcome).c_str());
        std::fflush(stderr);
    }
    if (!message.empty()) {
        Fail(message);
    }
    return code;
}

}  // namespace cli
