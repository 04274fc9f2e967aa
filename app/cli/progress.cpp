/*
 * Turns a download's figures into one line of text and keeps that line up to date on a terminal.
 * ProgressText builds the line from small formatters, and SummaryText adds how the download ended.
 * TProgressLine sends each text through Draw, which cuts it to the width and remembers in `shown_`
 * what stands on the screen. Show compares against that memory, Hide empties the line for other
 * output, and Finish leaves the last text standing.
 */
#include "app/cli/progress.h"

#include <cinttypes>

namespace cli {

namespace {

// Commas go in from the right, so an insertion never shifts a place still to come: 1234567 becomes
// "1234,567", then "1,234,567". Stopping at 0 keeps "123" from getting a leading comma.
std::string Grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<size_t>(at), ",");
    }
    return digits;
}

std::string Clock(double seconds) {
    // A negative double has no defined conversion to an unsigned type, so it counts as 0.
    // Fractions are dropped: 24.9 gives "0:24", 3725 gives "1:02:05".
    const auto whole = static_cast<uint64_t>(seconds < 0 ? 0 : seconds);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%" PRIu64 ":%02u:%02u", whole / 3600,
                      static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(whole / 60),
                      static_cast<unsigned>(whole % 60));
    }
    return text;
}

// A kB is 1000 bytes here: 86016 bytes in 24 seconds are 3584 a second, "3.6 kB/s". Before any
// time has passed the rate is 0.0, not a division by zero.
std::string Rate(uint64_t bytes, double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f kB/s", seconds > 0 ? bytes / seconds / 1000 : 0.0);
    return text;
}

}  // namespace

std::string ProgressText(const TProgress& p) {
    return p.port + "  " + Grouped(p.blocks) + (p.blocks == 1 ? " block  " : " blocks  ") +
           Grouped(p.bytes) + " bytes  " + Rate(p.bytes, p.seconds) + "  " + Clock(p.seconds) +
           "  total " + p.total;
}

std::string SummaryText(const TProgress& progress, const std::string& outcome) {
    return ProgressText(progress) + "  " + outcome;
}

TProgressLine::TProgressLine(std::FILE* stream, int columns, std::string clearToEnd)
    : stream_(stream), columns_(columns), clearToEnd_(std::move(clearToEnd)) {}

std::string TProgressLine::Fit(const std::string& text) const {
    // A line as wide as the terminal would wrap, and the carriage return would then redraw
    // only its last row.
    if (columns_ > 1 && text.size() >= static_cast<size_t>(columns_)) {
        return text.substr(0, static_cast<size_t>(columns_ - 1));
    }
    return text;
}

void TProgressLine::Show(const std::string& text) {
    // `shown_` holds the cut line, so the new text is cut before comparing; a change beyond the
    // edge redraws nothing. After Hide the same text is drawn again.
    if (visible_ && Fit(text) == shown_) {
        return;
    }
    Draw(text);
}

void TProgressLine::Hide() {
    if (visible_) {
        Draw("");
        // Draw has just set the flag to true, so it is cleared after the call.
        visible_ = false;
    }
}

void TProgressLine::Finish(const std::string& text) {
    Draw(text);
    std::fputc('\n', stream_);
    std::fflush(stream_);
    visible_ = false;
}

void TProgressLine::Draw(const std::string& text) {
    const std::string line = Fit(text);
    std::string padding;
    // Without a clearing sequence, spaces cover the old tail: a line of 35 after one of 40 gets 5.
    if (clearToEnd_.empty() && shown_.size() > line.size()) {
        padding.assign(shown_.size() - line.size(), ' ');
    }
    std::fprintf(stream_, "\r%s%s%s", line.c_str(), clearToEnd_.c_str(), padding.c_str());
    std::fflush(stream_);
    shown_ = line;
    visible_ = true;
}

}  // namespace cli
