#include "app/cli/session.h"

#include <chrono>
#include <cstdio>

#include "app/cli/exit_codes.h"
#include "app/cli/ports.h"
#include "app/cli/progress.h"
#include "app/cli/terminal.h"

namespace cli {

using form::TButton;

TCliSession::TCliSession(TCliLoop& loop) : loop_(loop) {
    core_ = std::make_unique<form::TForm1Core>(controls_, dialogs_, loop_);
    controls_.OnCheckBox1Changed = [this] { core_->CheckBox1Changed(); };
    // Counts the bytes for the progress line, then hands the chunk on as the window does.
    platform::TComm::TReceiveDataEvent received = core_->Comm1.OnReceiveData;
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

bool TCliSession::Open(const std::string& port) {
    controls_.SetComboBox1Text(port);
    core_->Click(TButton::BitBtn1);
    if (controls_.ButtonCaption(TButton::BitBtn1) == "Close") {
        return true;
    }
    Fail("cannot open " + DescribePort(port) + ": " +
         dialogs_.TakeError().value_or("Error opening serial port."));
    return false;
}

void TCliSession::Close() {
    if (core_ && controls_.ButtonCaption(TButton::BitBtn1) == "Close") {
        core_->Click(TButton::BitBtn1);
    }
}

void TCliSession::Tick() {
    core_->Tick();
    if (afterTick_) {
        afterTick_();
    }
}

void TCliSession::FailNoAnswer(const std::string& port) {
    Fail("no answer from the logger on " + DescribePort(port) + ": Error!");
}

int TCliSession::Sum(const std::string& port) {
    if (!Open(port)) {
        return kPortError;
    }
    core_->Click(TButton::BitBtn5);
    loop_.Run([this] { Tick(); }, [this] { return core_->Exchange().LinkState == com::Idle; });
    Close();
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (NoAnswer()) {
        FailNoAnswer(port);
        return kNoAnswer;
    }
    std::printf("%s\n", controls_.Edit1Text().c_str());
    return std::fflush(stdout) == 0 ? kSuccess : kFileError;
}

int TCliSession::ClearLog(const std::string& port, TCliDialogs::TAsk ask, std::FILE* confirmation) {
    if (!Open(port)) {
        return kPortError;
    }
    bool yes = false;
    dialogs_.SetAsk([&](const std::string& title, const std::string& text) {
        yes = ask(title, text);
        return yes;
    });
    bool confirmed = false;
    controls_.OnMemo1Add = [&](std::string_view line) {
        confirmed = confirmed || line == "Clear Track Log Ok!";
    };
    core_->Click(TButton::BitBtn6);
    if (!yes) {
        Close();
        Fail("the track log was not cleared");
        return kAnsweredNo;
    }
    loop_.Run([this] { Tick(); }, [this] { return core_->Exchange().LinkState == com::Idle; });
    Close();
    controls_.OnMemo1Add = nullptr;
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (confirmed) {
        std::fprintf(confirmation, "Clear Track Log Ok!\n");
        return std::fflush(confirmation) == 0 ? kSuccess : kFileError;
    }
    if (NoAnswer()) {
        FailNoAnswer(port);
        return kNoAnswer;
    }
    Fail("the logger did not confirm the clearing on " + DescribePort(port));
    return kStopped;
}

int TCliSession::Download(const std::string& port, ITranscriptSink& transcript,
                          const TDownloadOptions& options) {
    if (!Open(port)) {
        return kPortError;
    }
    if (options.capture) {
        dialogs_.SetSaveAnswer(*options.capture);
        controls_.SetChecked(form::TCheckBox::CheckBox1, true);
        if (const auto error = dialogs_.TakeError()) {
            Close();
            Fail("capture file " + core_->CaptureFileName + ": " + *error);
            return kFileError;
        }
    }
    if (!transcript.Begin()) {
        Close();
        Fail(*transcript.Error());
        return kFileError;
    }

    std::optional<TProgressLine> line;
    if (options.progress) {
        line.emplace(stderr, TerminalColumns(), ClearToEndOfLine());
    }
    uint64_t linesAdded = 0;
    // After the start line every line is a block's text, but the last may be the end line:
    // each waits until the next comes.
    std::optional<std::string> lastLine;
    controls_.OnMemo1Add = [&](std::string_view text) {
        ++linesAdded;
        if (options.onBlock) {
            if (lastLine)
                options.onBlock(*lastLine);
            if (linesAdded > 1)
                lastLine = std::string(text);
        }
        if (line && options.progressSharesOutput) {
            line->Hide();
        }
        transcript.Add(text);
        // A reply's lines wait until its request is out; they are written right after it.
        if (!core_->AnsweringReply()) {
            transcript.Flush();
        }
    };
    controls_.OnMemo1ReplyHandled = [&] { transcript.Flush(); };
    const auto started = std::chrono::steady_clock::now();
    bytesReceived_ = 0;
    auto figures = [&](bool ended) {
        TProgress p;
        p.port = port;
        // The first line is the start line, the last one, once there, the end line.
        const uint64_t frame = ended ? 2 : 1;
        p.blocks = linesAdded > frame ? linesAdded - frame : 0;
        p.bytes = bytesReceived_;
        p.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        p.edit1 = controls_.Edit1Text();
        return p;
    };
    if (line) {
        afterTick_ = [&] { line->Show(ProgressText(figures(false))); };
    }

    core_->Click(TButton::BitBtn4);
    if (line) {
        line->Show(ProgressText(figures(false)));
    }
    loop_.Run([this] { Tick(); },
              [&] {
                  return controls_.ButtonCaption(TButton::BitBtn4) == "Start" ||
                         core_->Exchange().LinkState == com::Idle || dialogs_.HasError() ||
                         transcript.Error().has_value();
              });
    afterTick_ = nullptr;
    controls_.OnMemo1ReplyHandled = nullptr;
    controls_.OnMemo1Add = nullptr;

    const bool ended = controls_.ButtonCaption(TButton::BitBtn4) == "Start";
    if (lastLine && !(ended && lastLine->rfind("End... ", 0) == 0))
        options.onBlock(*lastLine);
    int code = kSuccess;
    std::string outcome = "done";
    std::string message;
    if (!ended) {
        // "Stop": nothing more goes to the logger, late replies are ignored.
        core_->Click(TButton::BitBtn4);
    }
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
    } else if (ended && NoAnswer()) {
        code = kNoAnswer;
        outcome = "no answer";
        message = "no answer from the logger on " + DescribePort(port) + ": Error!";
    } else if (!ended) {
        code = kStopped;
        outcome = "stopped without the end line";
        message = "the download from " + DescribePort(port) +
                  " stopped without its end line: the logger fell silent";
    }
    Close();
    // Whatever the outcome, the bytes so far are what "Save" would write now.
    transcript.Finish();
    if (code == kSuccess && transcript.Error()) {
        code = kFileError;
        message = *transcript.Error();
    }
    if (line) {
        line->Finish(SummaryText(figures(ended && code != kNoAnswer), outcome));
    }
    if (!message.empty()) {
        Fail(message);
    }
    return code;
}

}  // namespace cli
