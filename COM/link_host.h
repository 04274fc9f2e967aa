#pragma once
// The one small interface through which the exchange engine reaches the port, the transcript
// and the clock; the logger session is its host.

#include <cstdint>
#include <string>
#include <string_view>

#include "COM/session_state.h"

namespace com {

class ILinkHost {
public:
    virtual ~ILinkHost() = default;

    // The serial component's write: takes its own copy before returning; its result is ignored.
    virtual void CommWrite(const uint8_t* data, uint16_t count) = 0;

    // The total's reading was set: at the asking, at every log reply (also with the same
    // total) and at the silence after the resend.
    virtual void TotalReadingChanged(TTotalReading reading, int32_t total) = 0;
    // What the download button offers was set.
    virtual void StartStopChanged(TStartStop offers) = 0;
    // Adds one line, bytes as they are, at the end of the transcript: the start and end lines,
    // the records while they are shown, the test's and the clearing's lines.
    virtual void AddLine(std::string_view line) = 0;

    // The regional date and time for the start and end lines.
    virtual std::string CurrentDateText() = 0;
    virtual std::string CurrentTimeText() = 0;
};

}  // namespace com
