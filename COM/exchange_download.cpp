// The track-log download: one request, one data reply, until a short reply ends it.

#include <array>
#include <string>

#include "COM/capture_file.h"
#include "COM/exchange.h"
#include "COM/record_text.h"

namespace com {

void TExchange::AddDateLine(const char* prefix) {
    std::string line = prefix;
    line += host_.CurrentDateText();  // the date is read first, then the time
    line += '/';
    line += host_.CurrentTimeText();
    host_.Memo1Add(line);
}

void TExchange::BeginDownload() {
    ++BlockSeq;
    SendLogRequest(0x00, 0x00);
    AddDateLine("Start... ");
    LinkState = Downloading;
    ReplyTimer = kNextReplyTicks;
}

void TExchange::HandleDownloadReply(uint16_t r, uint16_t length) {
    ReplyTimer = 0;
    TakeLogFields(r);
    if (length == kShortReplyLength) {
        AddDateLine("End... ");
        LinkState = Idle;
        ReplyTimer = 0;
        host_.SetBitBtn4Caption("Start");
        return;
    }
    // Record bytes sit at frame offsets 11 .. L - 6.
    const std::string text = RecordText(&rx_.RxBuffer[r + 11 - 2], length - 16u);
    if (host_.CheckBox2Checked()) {
        host_.Memo1Add(text);
    }
    if (host_.CheckBox1Checked()) {
        if (const std::string path = host_.CurrentCaptureFileName(); !path.empty()) {
            AppendBlockToCapture(path, text);  // a failure halts the download right here
        }
    }
    const bool lastBlock = LastBlock == BlockSeq;
    ++BlockSeq;
    SendLogRequest(0x00, lastBlock ? 0x04 : 0x00);
    LinkState = Downloading;
    ReplyTimer = kNextReplyTicks;
}

}  // namespace com
