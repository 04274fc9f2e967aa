#include "track/track_summary.h"

#include "track/fixed_decimal.h"

namespace track {

namespace {

std::string Count(uint64_t n, const char* one, const char* many) {
    std::string text;
    AppendInteger(text, static_cast<int64_t>(n));
    text += ' ';
    text += n == 1 ? one : many;
    return text;
}

}  // namespace

std::vector<std::string> DescribeCounts(const TTrackCounts& c, bool keep_invalid) {
    std::vector<std::string> lines;
    lines.push_back(Count(c.points, "point", "points") + " written in " +
                    Count(c.segments, "segment", "segments"));
    if (c.points_without_date) {
        lines.push_back(Count(c.points_without_date, "point", "points") +
                        " without a date: no RMC or ZDA sentence gave one");
    }
    if (c.invalid_fixes) {
        lines.push_back(Count(c.invalid_fixes, "invalid fix", "invalid fixes") +
                        (keep_invalid ? " kept" : " left out") +
                        " (the receiver said it had no fix)");
    }
    if (c.leap_seconds) {
        lines.push_back(Count(c.leap_seconds, "fix", "fixes") +
                        " of a leap second (23:59:60) left out: GPX and KML times cannot say it");
    }
    if (c.clock_steps_back) {
        lines.push_back(Count(c.clock_steps_back, "new segment", "new segments") +
                        " where the receiver's time went back");
    }
    struct TReason {
        TLineKind kind;
        const char* text;
    };
    static const TReason kReasons[] = {
        {TLineKind::BadChecksum, "skipped: wrong checksum"},
        {TLineKind::Truncated, "skipped: truncated, no checksum at the end"},
        {TLineKind::Malformed, "skipped: malformed fields in a sentence the track reads"},
        {TLineKind::NotNmea, "skipped: not NMEA (text or binary data outside a sentence)"},
        {TLineKind::TooLong, "skipped: longer than any NMEA sentence"},
    };
    for (const TReason& reason : kReasons) {
        if (const uint64_t n = c.Lines(reason.kind)) {
            lines.push_back(Count(n, "line", "lines") + " " + reason.text);
        }
    }
    if (const uint64_t n = c.Lines(TLineKind::OtherSentence)) {
        lines.push_back(Count(n, "other sentence", "other sentences") +
                        " not used (the track reads RMC, GGA, GNS, GLL, GSA and ZDA)");
    }
    return lines;
}

}  // namespace track
