#pragma once
// What the window shows of the logger session's state: the one place that turns it into the
// captions and texts the user sees.

#include <cstdint>
#include <string>
#include <string_view>

#include "COM/session_state.h"

namespace form {

// BitBtn1: "Open" while the port is closed, "Close" while it is open.
std::string_view PortButtonCaption(bool portOpen);
// BitBtn4: what the download button offers, "Start" or "Stop".
std::string_view StartStopCaption(com::TStartStop offers);
// Edit1: "" before anything was asked, "..." while asking, the total in decimal, "Error!"
// when the logger did not answer.
std::string TotalText(com::TTotalReading reading, int32_t total);

}  // namespace form
