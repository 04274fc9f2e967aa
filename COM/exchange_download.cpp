// The track-log download: one request, one data reply, until a short reply ends it.

#include <array>
#include <string>

#include "COM/exchange.h"
#include "COM/record_text.h"

namespace com {

void TExchange::AddDateLine(const char* prefix) {
    std::string line = prefix;
    line += host_.CurrentDateText();  // the date is read first, then the time
    line += '/';
    line += host_.CurrentTimeText();
    host_.AddLine(line);
}

void TExchange::BeginDownload() {
    ++BlockSeq;
    SendLogRequest(kReadFlags);
    AddDateLine("Start... ");
    LinkState = Downloading;
    ReplyTimer = kNextReplyTicks;
    downloadActive_ = true;
    listeners_.DownloadBegan();
}

void TExchange::HandleDownloadReply(uint16_t r, uint16_t length) {
    ReplyTimer = 0;
    TakeLogFields(r);
    if (length == kShortReplyLength) {
        AddDateLine("End... ");
        LinkState = Idle;
        ReplyTimer = 0;
        SetStartStop(TStartStop::Start);
        EndDownload(TDownloadEnd::EndLine);
        return;
    }
    const size_t recordBytes = size_t{length} - kRecordsOffset - kBytesAfterRecords;
    const std::string text = RecordText(FrameAt(r, kRecordsOffset), recordBytes);
    records_.ToTranscript(text);
    listeners_.BlockCame(text, recordBytes);
    try {
        records_.ToStores(text);
    } catch (...) {
        // The failure halts the download right here: no further request goes out.
        EndDownload(TDownloadEnd::FileError);
        throw;
    }
    const bool lastBlock = LastBlock == BlockSeq;
    ++BlockSeq;
    SendLogRequest(lastBlock ? kLastBlockFlags : kReadFlags);
    LinkState = Downloading;
    ReplyTimer = kNextReplyTicks;
}

}  // namespace com
