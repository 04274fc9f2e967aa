/*
 * Carries each user command through its requests and replies. Starting, asking the total and
 * erasing send the same read request first; PendingOp remembers which it was, and HandleFirstReply
 * branches on it once the tag and total are stored. LinkState decides how a reply or an expired
 * ReplyTimer is taken, so both are set whenever a request goes out. Listeners are called from
 * inside these steps, so the order of assignments and calls matters.
 */
#include "COM/exchange.h"

#include <array>
#include <string>

#include "COM/clear_log_texts.h"

namespace com {

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not run
// into a sign bit. 00 00 01 2C gives 300, FF FF FF FF gives -1.
int32_t BigEndian32(const TExchange& x, uint16_t r, uint16_t k) {
    const uint32_t v = uint32_t{x.FrameByte(r, k)} << 24 | uint32_t{x.FrameByte(r, k + 1)} << 16 |
                       uint32_t{x.FrameByte(r, k + 2)} << 8 | x.FrameByte(r, k + 3);
    return static_cast<int32_t>(v);
}

int32_t LittleEndian32(const TExchange& x, uint16_t r, uint16_t k) {
    const uint32_t v = uint32_t{x.FrameByte(r, k + 3)} << 24 |
                       uint32_t{x.FrameByte(r, k + 2)} << 16 |
                       uint32_t{x.FrameByte(r, k + 1)} << 8 | x.FrameByte(r, k);
    return static_cast<int32_t>(v);
}

}  // namespace

// Sends the tag of the latest log reply, 0 before any. A caller that wants a new counter value
// raises BlockSeq first; it wraps from 255 to 0.
void TExchange::SendLogRequest(TRequestFlags flags) {
    const std::array<uint8_t, 5> payload{kLogCommand, ReplyTag, BlockSeq, flags.high, flags.low};
    framer_.SendCommand(payload);
}

void TExchange::SetEvents(IExchangeEvents* events) {
    if (setEvents_) {
        listeners_.Remove(*setEvents_);
    }
    setEvents_ = events;
    if (setEvents_) {
        listeners_.Add(*setEvents_);
    }
}

TActivity TExchange::Activity() const {
    switch (LinkState) {
        case RequestSent:
        case RequestResent:
            return TActivity::AwaitingFirstReply;
        case Downloading:
            return TActivity::Downloading;
        case ClearLogSent:
            return TActivity::Erasing;
        case TestSent:
            return TActivity::Testing;
        case Idle:
            break;
    }
    return TActivity::Idle;
}

void TExchange::SetStartStop(TStartStop offers) {
    StartStop = offers;
    host_.StartStopChanged(offers);
}

void TExchange::SetReading(TTotalReading reading) {
    Reading = reading;
    host_.TotalReadingChanged(reading, ReportedTotal);
}

void TExchange::EndDownload(TDownloadEnd why) {
    if (downloadActive_) {
        // Cleared before the listeners hear, so a command issued from DownloadEnded cannot report
        // the same end again.
        downloadActive_ = false;
        listeners_.DownloadEnded(why);
    }
}

void TExchange::StartFirstRequest(TPendingOp op) {
    SendLogRequest(kReadFlags);
    PendingOp = op;
    LinkState = RequestSent;
    ReplyTimer = kFirstReplyTicks;
    SetReading(TTotalReading::Asking);
}

void TExchange::StartDownload() {
    // Never so from the window, which offers Start only once a download has ended.
    EndDownload(TDownloadEnd::OtherCommand);
    StartFirstRequest(OpStart);
    SetStartStop(TStartStop::Stop);
}

// Sends nothing to the logger: a data reply still on its way meets Idle and is dropped.
void TExchange::StopDownload() {
    SetStartStop(TStartStop::Start);
    ReplyTimer = 0;
    LinkState = Idle;
    EndDownload(TDownloadEnd::Stop);
}

void TExchange::AskTotal() {
    EndDownload(TDownloadEnd::OtherCommand);
    StartFirstRequest(OpGetSum);
}

// Erases nothing yet. The clear request goes out from HandleFirstReply, after a reply has supplied
// the tag it must carry.
void TExchange::EraseLog() {
    EndDownload(TDownloadEnd::OtherCommand);
    StartFirstRequest(OpClearLog);
}

void TExchange::Test() {
    EndDownload(TDownloadEnd::OtherCommand);
    const std::array<uint8_t, 1> payload{kTestCommand};
    framer_.SendCommand(payload);
    LinkState = TestSent;
    ReplyTimer = kFirstReplyTicks;
}

void TExchange::TakeLogFields(uint16_t r) {
    ReplyTag = FrameByte(r, kTagOffset);
    LastBlock = FrameByte(r, kBlockOffset);
    const int32_t total = BigEndian32(*this, r, kTotalOffset);
    // Compared before the store; a first total of 0 equals the initial value and raises no
    // TotalChanged.
    const bool changed = total != ReportedTotal;
    ReportedTotal = total;
    SetReading(TTotalReading::Known);
    if (changed) {
        listeners_.TotalChanged(ReportedTotal);
    }
}

void TExchange::HandleReply(const uint8_t* buffer, size_t bufferLength) {
    rx_.Fill(buffer, bufferLength);
    const uint16_t r = rx_.FindReply(0);
    if (r == 0) {
        return;
    }
    const uint16_t length = rx_.Word(r);
    const uint8_t command = FrameByte(r, kPayloadOffset);
    // 15 bytes cover the tag, block and total at offsets 5 to 10. In a download 15 itself means
    // the end, so the record count, length minus 16, cannot drop below zero.
    const bool logReply = command == kLogCommand && length >= kShortReplyLength;
    switch (LinkState) {
        case RequestSent:
        case RequestResent:
            if (logReply) {
                HandleFirstReply(r);
            }
            break;
        case Downloading:
            if (logReply) {
                HandleDownloadReply(r, length);
            }
            break;
        case ClearLogSent:
            // The length must be exactly 15: a longer log reply carries records, so it confirms
            // nothing and the timer runs on.
            if (command == kLogCommand && length == kShortReplyLength) {
                host_.AddLine(kClearLogDone);
                LinkState = Idle;
                ReplyTimer = 0;
                listeners_.LogErased();
            }
            break;
        case TestSent:
            if (command == kTestCommand && length == kTestReplyLength) {
                HandleTestReply(r);
            }
            break;
        case Idle:
            break;
    }
}

void TExchange::HandleFirstReply(uint16_t r) {
    ReplyTimer = 0;
    TakeLogFields(r);
    switch (PendingOp) {
        case OpGetSum:
            LinkState = Idle;
            break;
        case OpClearLog:
            ++BlockSeq;
            SendLogRequest(kClearFlags);
            LinkState = ClearLogSent;
            ReplyTimer = kNextReplyTicks;
            break;
        default:
            BeginDownload();
            break;
    }
}

// Leaves LinkState and ReplyTimer alone, so further test replies are taken until the 12 ticks set
// by Test run out.
void TExchange::HandleTestReply(uint16_t r) {
    const int32_t offset = LittleEndian32(*this, r, kTestOffsetField);
    const int32_t count = LittleEndian32(*this, r, kTestCountField);
    host_.AddLine("Offset:" + std::to_string(offset) + "||" + "Count:" + std::to_string(count));
    listeners_.TestReply(offset, count);
}

void TExchange::ReplyTick() {
    if (ReplyTimer == 0) {
        return;
    }
    // A timer of 12 expires on the twelfth tick. A first request that stays unanswered thus takes
    // 12 + 30 = 42 ticks, about 4.2 s, to reach NoAnswer.
    if (--ReplyTimer > 0) {
        return;
    }
    switch (LinkState) {
        case RequestSent:
            // BlockSeq is not raised, so the resend repeats the first request's bytes.
            SendLogRequest(kReadFlags);
            LinkState = RequestResent;
            ReplyTimer = kNextReplyTicks;
            break;
        case RequestResent:
            SetReading(TTotalReading::NoAnswer);
            SetStartStop(TStartStop::Start);
            LinkState = Idle;
            listeners_.NoAnswer();
            break;
        case Downloading:
            LinkState = Idle;
            EndDownload(TDownloadEnd::Silence);
            break;
        case ClearLogSent:
        case TestSent:
            // No event is raised here; for the test this is the usual end of its wait.
            LinkState = Idle;
            break;
        case Idle:
            break;
    }
}

}  // namespace com
