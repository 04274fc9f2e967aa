#pragma once
// The logger session's state in types, as a snapshot any shell may read at any time
// (TLoggerSession::State()). A window shows it through form/'s presenter; a terminal decides
// by it. Nothing here is a caption.

#include <cstdint>
#include <string>

#include "COM/exchange_events.h"

namespace com {

// What the session is doing with the logger.
enum class TActivity : uint8_t {
    Idle,                // nothing asked, or the last exchange is over
    AwaitingFirstReply,  // a download, the total or the clearing awaits its first reply
    Downloading,         // the track log's blocks are coming
    Erasing,             // the clear request awaits the confirmation
    Testing,             // the test command awaits its replies
};

// What the download button offers: Start begins a download, Stop ends one. A download that
// fell silent still offers Stop, and its first press only brings Start back.
enum class TStartStop : uint8_t { Start, Stop };

// What is known of the logger's total.
enum class TTotalReading : uint8_t {
    None,      // never asked
    Asking,    // a first request is out and unanswered
    Known,     // a log reply gave it
    NoAnswer,  // the logger did not answer, also after the resend
};

// The last thing that came of the user's commands.
enum class TOutcome : uint8_t {
    None,
    PortOpened,
    OpeningFailed,  // reason: the serial component's text
    PortClosed,
    TotalKnown,
    DownloadBegan,
    DownloadEnded,  // downloadEnd says why; reason: a failed capture file's text
    NoAnswer,
    LogErased,
    TestReplied,
    Failed,  // a reply's handling failed; reason: its text
};

struct TLastOutcome {
    TOutcome kind = TOutcome::None;
    TDownloadEnd downloadEnd = TDownloadEnd::EndLine;
    std::string reason;
};

struct TSessionState {
    bool portOpen = false;
    std::string portName;  // as it was given at the opening; kept after the close
    TActivity activity = TActivity::Idle;
    TStartStop startStop = TStartStop::Start;
    TTotalReading totalReading = TTotalReading::None;
    int32_t total = 0;         // the last total a log reply gave
    bool recordsShown = true;  // "Display": the records go to the transcript
    std::string capturePath;   // the capture file the records go to; "" for none
    TLastOutcome lastOutcome;
};

}  // namespace com
