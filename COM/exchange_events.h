#pragma once
// What the exchange tells whoever drives it, as typed events: a terminal decides by these,
// never by reading a caption or a transcript line back.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace com {

// Why a download that had begun is over.
enum class TDownloadEnd : uint8_t {
    EndLine,       // the logger's short reply: the log is whole
    Stop,          // "Stop" was pressed
    Silence,       // no reply to a download request within its ticks
    FileError,     // the capture file failed; nothing more is asked for
    OtherCommand,  // GetSum, Clear Log or Test took the line over
};

// Every event has an empty default, so an observer overrides only what it needs.
class IExchangeEvents {
public:
    virtual ~IExchangeEvents() = default;

    // The first reply came and the first download request is out ("Start..." is shown).
    virtual void DownloadBegan() {}
    // A data reply's records, as the transcript and the capture file get them; raised before
    // the capture file is written. `recordBytes` counts the record bytes on the line.
    virtual void BlockCame(std::string_view /*recordText*/, size_t /*recordBytes*/) {}
    // A log reply reported a total other than the last one.
    virtual void TotalChanged(int32_t /*total*/) {}
    virtual void DownloadEnded(TDownloadEnd /*why*/) {}
    // The first log request of a command went unanswered, also after its resend.
    virtual void NoAnswer() {}
    // The logger confirmed the clearing ("Clear Track Log Ok!").
    virtual void LogErased() {}
    // One reply to the test command, its two fields.
    virtual void TestReply(int32_t /*offset*/, int32_t /*count*/) {}
};

}  // namespace com
