#include "app/cli/session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "COM/clear_log_texts.h"
#include "app/cli/exit_codes.h"
#include "app/cli/port_reasons.h"
#include "app/cli/ports.h"
#include "app/cli/terminal.h"
#include "form/text_files.h"

namespace cli {

using form::TButton;

TCliSession::TCliSession(TCliLoop& loop) : loop_(loop) {
    core_ = std::make_unique<form::TForm1Core>(noWindow_, dialogs_, loop_);
    core_->Exchange().SetEvents(&outcome_);
    // The transcript carries the records, as the window's "Display" first has it.
    core_->State().SetChecked(form::CheckBox2, true);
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

bool TCliSession::PrintedToStandardOutput() {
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
    core_->State().SetText(form::ComboBox1, port);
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
    if (core_ && core_->PortOpen()) {
        core_->Click(TButton::BitBtn1);
    }
}

void TCliSession::Tick() {
    core_->Tick();
    if (run_ && run_->line) {
        run_->line->Show(ProgressText(Figures(*run_)));
    }
}

void TCliSession::RunUntilIdle() {
    loop_.Run([this] { Tick(); }, [this] { return core_->Exchange().LinkState == com::Idle; });
}

std::string TCliSession::NoAnswerText() const {
    return "no answer from the logger on " + described_ + ": " + core_->State().Text(form::Edit1);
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
    RunUntilIdle();
    Close();
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (NoAnswer()) {
        FailNoAnswer();
        return kNoAnswer;
    }
    std::printf("%s\n", core_->State().Text(form::Edit1).c_str());
    return PrintedToStandardOutput() ? kSuccess : kFileError;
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
    outcome_.Reset();
    core_->Click(TButton::BitBtn6);
    if (!yes) {
        Close();
        Fail("the track log was not cleared");
        return kAnsweredNo;
    }
    RunUntilIdle();
    Close();
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (outcome_.erased) {
        std::fprintf(confirmation, "%s\n", com::kClearLogDone);
        if (confirmation != stdout) {
            return std::fflush(confirmation) == 0 ? kSuccess : kFileError;
        }
        return PrintedToStandardOutput() ? kSuccess : kFileError;
    }
    if (NoAnswer()) {
        FailNoAnswer();
        return kNoAnswer;
    }
    Fail("the logger did not confirm the clearing on " + described_);
    return kStopped;
}

}  // namespace cli
