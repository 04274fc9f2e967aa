/*
 * Turns the builder's counters into sentences for the user. The points line comes first and
 * appears even for an empty track, as "0 points written in 0 segments". The other lines appear
 * when their counter is above zero. The counters should be read after the builder's Finish, which
 * can still add points and lines.
 */
#include "track/track_summary.h"

#include "track/fixed_decimal.h"

namespace track {

namespace {

// One takes the singular; zero takes the plural, as in "0 points".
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
                        " without a date: no RMC sentence gave one");
    }
    if (c.invalid_fixes) {
        lines.push_back(Count(c.invalid_fixes, "invalid fix", "invalid fixes") +
                        (keep_invalid ? " kept" : " left out") +
                        " (RMC status V or GGA quality 0)");
    }
    struct TReason {
        TLineKind kind;
        const char* text;
    };
    // The table's order is the order of the output. Fix is absent because it is no reason to skip
    // a line, and OtherSentence because it gets its own wording below.
    static const TReason kReasons[] = {
        {TLineKind::BadChecksum, "skipped: wrong checksum"},
        {TLineKind::Truncated, "skipped: truncated, no checksum at the end"},
        {TLineKind::Malformed, "skipped: malformed RMC or GGA fields"},
        {TLineKind::NotNmea, "skipped: not NMEA"},
        {TLineKind::TooLong, "skipped: longer than any NMEA sentence"},
    };
    for (const TReason& reason : kReasons) {
        if (const uint64_t n = c.Lines(reason.kind)) {
            lines.push_back(Count(n, "line", "lines") + " " + reason.text);
        }
    }
    if (const uint64_t n = c.Lines(TLineKind::OtherSentence)) {
        lines.push_back(Count(n, "other sentence", "other sentences") +
                        " not used (neither RMC nor GGA)");
    }
    return lines;
}

}  // namespace track
