/*
 * Runs single commands against the logger and turns what happened into an exit code. Sum and
 * ClearLog go the same way: open the port, reset `outcome_`, start the request, run the loop until
 * the logger session is idle, close, then judge. The logger session reports its events into
 * `outcome_`, which is read after the loop returns. Error lines go to standard error through Fail,
 * results to standard output or the stream given.
 */
#include "app/cli/session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "COM/clear_log_texts.h"
#include "app/cli/exit_codes.h"
#include "app/cli/port_reasons.h"
#include "app/cli/ports.h"
#include "app/cli/terminal.h"
#include "form/session_view.h"
#include "platform/app_title.h"
#include "platform/error_box.h"

namespace cli {

TCliSession::TCliSession(TCliLoop& loop) : loop_(loop), title_(platform::ApplicationTitle()) {
    logger_ = std::make_unique<com::TLoggerSession>(
        loop_, static_cast<com::ITranscriptLines&>(*this), [this](const std::exception& error) {
            outcome_.failure = platform::ErrorBoxText(error.what());
        });
    logger_->AddListener(outcome_);
    // The transcript carries the records.
    logger_->ShowRecords(true);
    // Counts the bytes for the progress line, then hands the chunk on.
    platform::TComm& comm = logger_->Comm();
    // The handler already in place is kept and called from the new one; without that call the
    // received bytes would go no further than the counter. It has to be read after the logger
    // session is made and before it is replaced.
    platform::TComm::TReceiveDataEvent received = comm.OnReceiveData;
    comm.OnReceiveData = [this, received](platform::TComm* sender, const uint8_t* buffer,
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
    // Standard output is buffered, so a full disk or closed pipe may show only at the flush.
    // ferror also catches a write that failed earlier, when nothing is left to flush.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    Fail(std::string("standard output: ") + std::strerror(errno));
    return false;
}

void TCliSession::ReleasePortNow() {
    logger_->Comm().StopComm();
}

bool TCliSession::Open(const std::string& port) {
    // Open runs before the commands reset `outcome_`, so an earlier opening's failure would
    // otherwise lend its text to this one.
    outcome_.openFailure.reset();
    try {
        logger_->OpenPort(port);
    } catch (const std::exception&) {
        // Told as OpeningFailed.
    }
    // Named as it was at the opening: a device that goes away can take its link along.
    described_ = DescribePort(port);
    // The state decides, not the exception: the catch above swallows it, and a port that is not
    // open is a failure either way.
    if (logger_->State().portOpen) {
        // Resolved while the device is there, since its path can no longer be resolved once the
        // node is gone.
        openedDevice_ = OpenedDevice(port);
        return true;
    }
    // The serial component's text, then what the system shows of the reason.
    const std::string text = outcome_.openFailure ? outcome_.openFailure->text : "";
    // For example "cannot open COM1 (/dev/ttyS0): Error opening serial port", with the system's
    // reason in brackets after it when there is one.
    std::string message = "cannot open " + described_ + ": " +
                          platform::ErrorBoxText(text.empty() ? "Error opening serial port" : text);
    if (const std::string reason = OpenFailureReason(port); !reason.empty()) {
        message += " (" + reason + ")";
    }
    Fail(message);
    return false;
}

void TCliSession::Close() {
    // The test lets Close be called again without harm: each command closes the port itself, and
    // the destructor calls it once more.
    if (logger_ && logger_->State().portOpen) {
        logger_->ClosePort();
    }
}

void TCliSession::Tick() {
    logger_->Tick();
    // `run_` is null unless a download is under way, so for the other commands a tick drives only
    // the logger session.
    if (run_ && run_->line) {
        run_->line->Show(ProgressText(Figures(*run_)));
    }
}

void TCliSession::RunUntilIdle() {
    loop_.Run([this] { Tick(); },
              [this] { return logger_->State().activity == com::TActivity::Idle; });
}

std::string TCliSession::TotalText() const {
    const com::TSessionState s = logger_->State();
    return form::TotalText(s.totalReading, s.total);
}

std::string TCliSession::NoAnswerText() const {
    return "no answer from the logger on " + described_ + ": " + TotalText();
}

void TCliSession::FailNoAnswer() {
    Fail(NoAnswerText());
}

int TCliSession::Sum(const std::string& port) {
    if (!Open(port)) {
        return kPortError;
    }
    outcome_.Reset();
    logger_->AskTotal();
    RunUntilIdle();
    Close();
    // Asked before the outcome, so an interrupted wait is reported as that and not as the logger's
    // silence. The port is already closed by then.
    if (loop_.Interrupted()) {
        return kInterrupted;
    }
    if (NoAnswer()) {
        FailNoAnswer();
        return kNoAnswer;
    }
    std::printf("%s\n", TotalText().c_str());
    return PrintedToStandardOutput() ? kSuccess : kFileError;
}

int TCliSession::ClearLog(const std::string& port, TAsk ask, std::FILE* confirmation) {
    if (!Open(port)) {
        return kPortError;
    }
    outcome_.Reset();
    const bool yes = ask(com::kClearLogTitle, com::kClearLogQuestion);
    // The session is told of a no as well. The loop is not run in that case, as there is no reply
    // to wait for.
    logger_->EraseLog(yes);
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
    // Three endings are told apart: confirmed, silent (kNoAnswer), and idle again with neither
    // event, which ends as kStopped.
    if (outcome_.erased) {
        std::fprintf(confirmation, "%s\n", com::kClearLogDone);
        // Another stream is flushed here and fails without an error line; standard output goes
        // through PrintedToStandardOutput, which prints one.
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
