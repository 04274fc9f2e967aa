/*
 * Joins the serial port, the exchange engine and the transcript. Commands go down into the engine,
 * which calls back through the ILinkHost methods to write frames and add lines; received chunks
 * enter at Received and timer ticks at Tick. After each of these TellIfChanged reports a changed
 * activity, while the host callbacks report the reading and the button.
 */
#include "COM/logger_session.h"

#include <stdexcept>

#include "platform/regional.h"
#include "platform/scoped_value.h"

namespace com {

TLoggerSession::TLoggerSession(platform::IUiDispatcher& ui, ITranscriptLines& transcript,
                               TShowFailure showFailure)
    : transcript_(transcript), showFailure_(std::move(showFailure)), comm_(ui) {
    // Added before any other listener can be, so one that calls State() from an event finds that
    // event's outcome already there.
    exchange_.Listeners().Add(outcome_);
    comm_.OnReceiveData = [this](platform::TComm*, const uint8_t* buffer, uint16_t length) {
        Received(buffer, length);
    };
}

TSessionState TLoggerSession::State() const {
    TSessionState s;
    s.portOpen = portOpen_;
    s.portName = portName_;
    s.activity = exchange_.Activity();
    s.startStop = exchange_.StartStop;
    s.totalReading = exchange_.Reading;
    s.total = exchange_.ReportedTotal;
    s.recordsShown = exchange_.Records().ShownInTranscript();
    s.capturePath = exchange_.Records().CapturePath();
    s.lastOutcome = outcome_.last;
    return s;
}

void TLoggerSession::TellIfChanged() {
    if (exchange_.Activity() != toldActivity_) {
        // Stored before the telling, so a listener that issues a command from StateChanged is
        // compared with the new value. A resend keeps the same activity and tells nothing.
        toldActivity_ = exchange_.Activity();
        exchange_.Listeners().StateChanged();
    }
}

void TLoggerSession::OpenPort(const std::string& name) {
    comm_.CommName = name;
    try {
        comm_.StartComm();
    } catch (const std::exception& error) {
        // portOpen_ and portName_ are not touched on failure; the rethrow keeps the exception's
        // own type for the caller.
        exchange_.Listeners().OpeningFailed({name, error.what()});
        exchange_.Listeners().StateChanged();
        throw;
    }
    portOpen_ = true;
    portName_ = name;
    exchange_.Listeners().PortOpened(name);
    exchange_.Listeners().StateChanged();
}

void TLoggerSession::ClosePort() {
    comm_.StopComm();
    // portName_ stays, so a snapshot still names the last port opened.
    portOpen_ = false;
    exchange_.Listeners().PortClosed();
    exchange_.Listeners().StateChanged();
}

void TLoggerSession::StartDownload() {
    exchange_.StartDownload();
    TellIfChanged();
}

void TLoggerSession::StopDownload() {
    exchange_.StopDownload();
    TellIfChanged();
}

void TLoggerSession::AskTotal() {
    exchange_.AskTotal();
    TellIfChanged();
}

void TLoggerSession::EraseLog(bool answeredYes) {
    if (answeredYes) {
        exchange_.EraseLog();
        TellIfChanged();
    }
}

void TLoggerSession::Test() {
    exchange_.Test();
    TellIfChanged();
}

void TLoggerSession::Tick() {
    exchange_.ReplyTick();
    TellIfChanged();
}

void TLoggerSession::Received(const uint8_t* buffer, uint16_t length) {
    {
        // A box opened while the chunk is handled may run another chunk inside it.
        const platform::TScopedValue<bool> answering(answeringReply_, true);
        try {
            exchange_.HandleReply(buffer, length);
        } catch (const std::exception& error) {
            Failed(error);
        } catch (...) {
            Failed(std::runtime_error("Unknown error"));
        }
        TellIfChanged();
    }
    transcript_.ReplyHandled();
}

void TLoggerSession::Failed(const std::exception& error) {
    TLastOutcome& last = outcome_.last;
    // When a record sink fails, the engine has already reported DownloadEnded with FileError and
    // an empty reason before the exception gets here. That outcome is kept and only gains its
    // reason; a later failure finds the reason filled and becomes a plain Failed.
    if (last.kind != TOutcome::DownloadEnded || last.downloadEnd != TDownloadEnd::FileError ||
        !last.reason.empty()) {
        last = {TOutcome::Failed, {}, {}};
    }
    last.reason = error.what();
    exchange_.Listeners().StateChanged();
    if (showFailure_) {
        showFailure_(error);
    }
}

void TLoggerSession::CommWrite(const uint8_t* data, uint16_t count) {
    comm_.WriteCommData(data, count);
}

// The arguments are not needed: the engine stores both values before calling, and State() reads
// them there.
void TLoggerSession::TotalReadingChanged(TTotalReading, int32_t) {
    exchange_.Listeners().StateChanged();
}

void TLoggerSession::StartStopChanged(TStartStop) {
    exchange_.Listeners().StateChanged();
}

void TLoggerSession::AddLine(std::string_view line) {
    transcript_.LineAdded(line, answeringReply_);
}

std::string TLoggerSession::CurrentDateText() {
    return platform::DateToStr();
}

std::string TLoggerSession::CurrentTimeText() {
    return platform::TimeToStr();
}

}  // namespace com
