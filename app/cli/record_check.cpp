/*
 * Counts the damaged NMEA sentences in record text that arrives in pieces of any size. Feed
 * gathers bytes in `line_` until an LF, and Line then judges the whole line and raises one of two
 * counters. Finish must follow the last Feed, or a last line without an LF is not counted.
 * Describe puts the counters into words.
 */
#include "app/cli/record_check.h"

#include "track/nmea_sentence.h"
#include "track/track_builder.h"

namespace cli {

void TRecordCheck::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\n') {
            Line(line_);
            line_.clear();
            tooLong_ = false;
        } else if (line_.size() < track::kMaxLineLength) {
            line_ += c;
        } else {
            // The bytes beyond the limit are dropped, so input without line ends cannot grow
            // `line_` forever; the flag lasts until the next LF.
            tooLong_ = true;
        }
    }
}

void TRecordCheck::Finish() {
    if (!line_.empty()) {
        Line(line_);
        line_.clear();
    }
}

void TRecordCheck::Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Only a sentence can be checked: the older records carry no checksum.
    if (line.empty() || line[0] != '$') {
        return;
    }
    // The gathered text lacks its end, so parsing it would judge a sentence that never came. Asked
    // after the '$' test, so a long line of another kind is not counted.
    if (tooLong_) {
        ++cut_;
        return;
    }
    switch (track::ParseNmeaLine(line).kind) {
        case track::TLineKind::BadChecksum:
            ++badChecksum_;
            break;
        case track::TLineKind::Truncated:
        case track::TLineKind::NotNmea:  // a '$' line with a byte no sentence holds
            ++cut_;
            break;
        default:
            break;
    }
}

// With 2 bad checksums and 1 cut: "2 NMEA sentences fail their checksum and 1 was cut short". The
// noun is named once, by whichever part comes first.
std::string TRecordCheck::Describe() const {
    if (Damaged() == 0) {
        return "";
    }
    auto sentences = [](uint64_t n) {
        return std::to_string(n) + (n == 1 ? " NMEA sentence" : " NMEA sentences");
    };
    std::string text;
    if (badChecksum_ > 0) {
        text = sentences(badChecksum_) + (badChecksum_ == 1 ? " fails its" : " fail their") +
               " checksum";
    }
    if (cut_ > 0) {
        text += (text.empty() ? sentences(cut_) + (cut_ == 1 ? " was" : " were")
                              : std::string(" and ") + std::to_string(cut_) +
                                    (cut_ == 1 ? " was" : " were")) +
                " cut short";
    }
    return text;
}

}  // namespace cli
