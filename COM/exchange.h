#pragma once
// COM: the link framing, the exchange engine and the logger session (logger_session.h), which
// owns the port, the engine and the record sinks. No toolkit and no captions: the engine
// reaches the port and the transcript through ILinkHost alone.
//
// The exchange with the logger: one state machine driven by the user's commands, each
// received chunk and each 100 ms tick. The host sends one command, arms a reply timer
// counted in ticks and waits; a reply that fits the state moves it on, silence ends it.
//
// States (values as the logger's protocol has always numbered them):
//   Idle           no exchange; every reply is ignored
//   Downloading    a download request awaits its reply              (30 ticks)
//   RequestResent  the first log request went out a second time     (30 ticks)
//   RequestSent    the first log request of a command awaits reply  (12 ticks)
//   ClearLogSent   the clear request awaits the confirmation        (30 ticks)
//   TestSent       the test command awaits its replies              (12 ticks)

#include <cstddef>
#include <cstdint>

#include "COM/command_frame.h"
#include "COM/exchange_events.h"
#include "COM/link_host.h"
#include "COM/record_sinks.h"
#include "COM/reply_frame.h"

namespace com {

enum TLinkState : uint8_t {
    Idle = 0,
    Downloading = 9,
    RequestResent = 10,
    RequestSent = 11,
    ClearLogSent = 12,
    TestSent = 13,
};

// The operation that the first log request belongs to.
enum TPendingOp : uint8_t { OpStart = 0, OpGetSum = 1, OpClearLog = 2 };

inline constexpr uint16_t kFirstReplyTicks = 12;  // first reply of a command, and the test
inline constexpr uint16_t kNextReplyTicks = 30;   // every other reply

inline constexpr uint8_t kLogCommand = 0x90;       // the command byte of log requests and replies
inline constexpr uint8_t kTestCommand = 0x17;      // the command byte of the test and its replies
inline constexpr uint16_t kShortReplyLength = 15;  // a log reply that carries no records
inline constexpr uint16_t kTestReplyLength = 17;   // holds Offset and Count at offsets 5..12

// The two flag bytes that end a log request (0x90, tag, counter, high, low).
struct TRequestFlags {
    uint8_t high;
    uint8_t low;
};
inline constexpr TRequestFlags kReadFlags{0x00, 0x00};       // send the next block
inline constexpr TRequestFlags kClearFlags{0xFF, 0xFF};      // erase the track log
inline constexpr TRequestFlags kLastBlockFlags{0x00, 0x04};  // the block number matched ours

// Frame offsets of a log reply, counted from its first 0x24.
inline constexpr uint16_t kTagOffset = 5;       // the tag, sent back in every log request
inline constexpr uint16_t kBlockOffset = 6;     // the logger's block number
inline constexpr uint16_t kTotalOffset = 7;     // the total, 4 bytes, high byte first
inline constexpr uint16_t kRecordsOffset = 11;  // a data reply's first record byte
// What follows the records: the last payload byte, the two check bytes and CR LF.
inline constexpr uint16_t kBytesAfterRecords = 5;

// Frame offsets of a test reply, each field 4 bytes, low byte first.
inline constexpr uint16_t kTestOffsetField = 5;  // Offset
inline constexpr uint16_t kTestCountField = 9;   // Count

class TExchange {
public:
    explicit TExchange(ILinkHost& host) : host_(host), framer_(host), records_(host) {}

    // Everyone told of the events; listeners are added and removed there.
    TListeners& Listeners() { return listeners_; }
    // One more listener in the slot of the last one set here; null empties the slot. For a
    // driver that listens alone for a while; others use Listeners().
    void SetEvents(IExchangeEvents* events);
    // Where the records go.
    TRecordSinks& Records() { return records_; }
    const TRecordSinks& Records() const { return records_; }
    // A download began and has not ended.
    bool DownloadActive() const { return downloadActive_; }
    TActivity Activity() const;

    // The user's commands.
    void StartDownload();  // a download still running ends first, as another command ends it
    void StopDownload();   // also with none running: Start is offered again
    void AskTotal();
    void EraseLog();  // the question was answered Yes
    void Test();

    // One received chunk.
    void HandleReply(const uint8_t* buffer, size_t bufferLength);
    // One tick of the 100 ms timer.
    void ReplyTick();

    // Frame offset k of the reply whose length field FindReply found at `r`.
    const uint8_t* FrameAt(uint16_t r, uint16_t k) const {
        return &rx_.RxBuffer[r + k - kLengthFieldOffset];
    }
    uint8_t FrameByte(uint16_t r, uint16_t k) const { return *FrameAt(r, k); }

    TLinkState LinkState = Idle;
    uint16_t ReplyTimer = 0;
    uint8_t PendingOp = OpStart;
    uint8_t ReplyTag = 0;
    uint8_t BlockSeq = 0;
    uint8_t LastBlock = 0;
    int32_t ReportedTotal = 0;
    TStartStop StartStop = TStartStop::Start;  // what the download button offers
    TTotalReading Reading = TTotalReading::None;

    const TReplyBuffer& Rx() const { return rx_; }

private:
    void SendLogRequest(TRequestFlags flags);
    void StartFirstRequest(TPendingOp op);
    void TakeLogFields(uint16_t r);
    void HandleFirstReply(uint16_t r);
    void HandleTestReply(uint16_t r);
    // Ends a running download, if one runs, and says why.
    void EndDownload(TDownloadEnd why);

    // The download (exchange_download.cpp).
    void BeginDownload();
    void HandleDownloadReply(uint16_t r, uint16_t length);
    void AddDateLine(const char* prefix);
    void SetStartStop(TStartStop offers);
    void SetReading(TTotalReading reading);

    ILinkHost& host_;
    TCommandFramer framer_;
    TReplyBuffer rx_;
    TRecordSinks records_;
    TListeners listeners_;
    IExchangeEvents* setEvents_ = nullptr;
    bool downloadActive_ = false;
};

}  // namespace com
