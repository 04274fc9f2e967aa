/*
 * Turns session values into display strings and keeps no state; the string_view results point at
 * literals, so they stay valid after the call.
 */
#include "form/session_view.h"

namespace form {

std::string_view PortButtonCaption(bool portOpen) {
    return portOpen ? "Close" : "Open";
}

std::string_view StartStopCaption(com::TStartStop offers) {
    return offers == com::TStartStop::Stop ? "Stop" : "Start";
}

std::string TotalText(com::TTotalReading reading, int32_t total) {
    switch (reading) {
        case com::TTotalReading::Asking:
            return "...";
        case com::TTotalReading::Known:
            return std::to_string(total);
        case com::TTotalReading::NoAnswer:
            return "Error!";
        // Leaves the switch for the empty text below; total is read only under Known.
        case com::TTotalReading::None:
            break;
    }
    return "";
}

}  // namespace form
