/*
 * Drives the exchange from clicks, received chunks and ticks. The log operations share one opening
 * request; its reply supplies the tag, and PendingOp then decides whether to finish, send the
 * clear request or begin the download. LinkState selects which replies count, and ReplyTimer at
 * zero means that nothing is being timed.
 */
#include "COM/exchange.h"

#include <array>
#include <string>

#include "COM/clear_log_texts.h"

namespace com {

namespace {

int32_t BigEndian32(const TExchange& x, uint16_t r, uint16_t k) {
    // Assembled unsigned so that a high byte of 0x80 or more can be shifted into the top bit; such
    // a value comes out negative.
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

// The tag and counter are read at the moment of sending, so a caller that wants a new counter
// value must increment BlockSeq first.
void TExchange::SendLogRequest(TRequestFlags flags) {
    const std::array<uint8_t, 5> payload{kLogCommand, ReplyTag, BlockSeq, flags.high, flags.low};
    framer_.SendCommand(payload);
}

void TExchange::EndDownload(TDownloadEnd why) {
    // The flag falls before the event is raised, so each download reports one end even if the
    // handler calls back in. With no download running this does nothing.
    if (downloadActive_) {
        downloadActive_ = false;
        events_->DownloadEnded(why);
    }
}

void TExchange::StartFirstRequest(TPendingOp op) {
    SendLogRequest(kReadFlags);
    PendingOp = op;
    LinkState = RequestSent;
    ReplyTimer = kFirstReplyTicks;
    host_.SetEdit1Text("...");
}

void TExchange::BitBtn4Click() {
    if (host_.BitBtn4Caption() == "Start") {
        StartFirstRequest(OpStart);
        host_.SetBitBtn4Caption("Stop");
    } else {
        host_.SetBitBtn4Caption("Start");
        // Stopping the timer and going Idle makes a reply still on its way count for nothing.
        ReplyTimer = 0;
        LinkState = Idle;
        EndDownload(TDownloadEnd::Stop);
    }
}

void TExchange::BitBtn5Click() {
    EndDownload(TDownloadEnd::OtherCommand);
    StartFirstRequest(OpGetSum);
}

void TExchange::BitBtn6Click() {
    // Chunks and ticks go on while the box is open, so a running download is ended only after Yes;
    // No leaves it untouched.
    if (host_.AskYesNo(kClearLogTitle, kClearLogQuestion)) {
        EndDownload(TDownloadEnd::OtherCommand);
        StartFirstRequest(OpClearLog);
    }
}

void TExchange::BitBtn7Click() {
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
    // Compared before the new total is stored. ReportedTotal starts at 0, so a first total of 0
    // raises no event, though the edit text is still replaced.
    const bool changed = total != ReportedTotal;
    ReportedTotal = total;
    host_.SetEdit1Text(std::to_string(ReportedTotal));
    if (changed) {
        events_->TotalChanged(ReportedTotal);
    }
}

void TExchange::HandleReply(const uint8_t* buffer, size_t bufferLength) {
    rx_.Fill(buffer, bufferLength);
    const uint16_t r = rx_.FindReply(0);
    // A found frame has its length field at index 2 or later, which leaves 0 free to mean none.
    if (r == 0) {
        return;
    }
    const uint16_t length = rx_.Word(r);
    const uint8_t command = FrameByte(r, kPayloadOffset);
    // The minimum of 15 guarantees that the tag, block number and total, which ends at offset 10,
    // lie inside the frame.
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
            if (command == kLogCommand && length == kShortReplyLength) {
                host_.Memo1Add(kClearLogDone);
                LinkState = Idle;
                ReplyTimer = 0;
                events_->LogErased();
            }
            break;
        case TestSent:
            // State and timer stay as they are, so further test replies are accepted until the
            // ticks run out.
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
            // The clear request carries the next counter value and the tag that TakeLogFields has
            // just stored.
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

void TExchange::HandleTestReply(uint16_t r) {
    const int32_t offset = LittleEndian32(*this, r, kTestOffsetField);
    const int32_t count = LittleEndian32(*this, r, kTestCountField);
    host_.Memo1Add("Offset:" + std::to_string(offset) + "||" + "Count:" + std::to_string(count));
    events_->TestReply(offset, count);
}

void TExchange::ReplyTick() {
    if (ReplyTimer == 0) {
        return;
    }
    // A timer armed with 12 only counts down for eleven ticks; the twelfth reaches 0 and runs the
    // timeout below.
    if (--ReplyTimer > 0) {
        return;
    }
    switch (LinkState) {
        case RequestSent:
            // No log reply has been accepted since the first request, so tag and counter are
            // unchanged and the same bytes go out again.
            SendLogRequest(kReadFlags);
            LinkState = RequestResent;
            ReplyTimer = kNextReplyTicks;
            break;
        case RequestResent:
            host_.SetEdit1Text("Error!");
            host_.SetBitBtn4Caption("Start");
            LinkState = Idle;
            events_->NoAnswer();
            break;
        case Downloading:
            // Idle is set before the event, so the observer already finds the exchange at rest.
            LinkState = Idle;
            EndDownload(TDownloadEnd::Silence);
            break;
        case ClearLogSent:
        case TestSent:
            LinkState = Idle;
            break;
        case Idle:
            break;
    }
}

}  // namespace com
