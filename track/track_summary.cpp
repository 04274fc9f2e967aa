/*
 * Turns the figures and counts of a track into English text: one line for a summary, a fixed list
 * of "name: value" lines, or a report of what was written and skipped. The small helpers each
 * append or format one piece, and the public functions join the pieces. They only read their
 * argument and keep no state between calls, so they can be called in any order.
 */
#include "track/track_summary.h"

#include <charconv>
#include <cmath>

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

// A number with `decimals` decimals, whatever the locale.
std::string Number(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating null, so the end of the text has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// 49:35, or 1:02:03 past an hour.
std::string Duration(double seconds) {
    // Rounding comes before the split into units, so that a carry reaches the minutes: 59.6 s
    // becomes 60 and reads 1:00, not 0:60.
    const int64_t whole = std::llround(seconds);
    const int64_t hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    std::string text;
    if (hours > 0) {
        AppendInteger(text, hours);
        text += ':';
        // Minutes are padded only behind an hour: 3723 s reads 1:02:03, but 62 s reads 1:02. Hours
        // have no upper limit, so 90000 s reads 25:00:00.
        text += minutes < 10 ? "0" : "";
    }
    AppendInteger(text, minutes);
    text += secs < 10 ? ":0" : ":";
    AppendInteger(text, secs);
    return text;
}

std::string Distance(double metres) {
    // The unit is chosen before rounding: 999.6 reads "1000 m", and 1000 reads "1.00 km".
    return metres >= 1000 ? Number(metres / 1000, 2) + " km" : Number(metres, 0) + " m";
}

std::string Iso(const TUtcTimestamp& time) {
    std::string text;
    AppendIsoUtc(text, time.date, time.time);
    return text;
}

}  // namespace

std::string DescribeFiguresBriefly(const TTrackFigures& f) {
    if (f.points == 0) {
        return {};
    }
    std::string text = Distance(f.distance_m);
    // Without a dated point the duration is just its initial 0, so the times are left out rather
    // than shown as 0:00.
    if (f.first_time) {
        text += " in " + Duration(f.duration_s) + " (" + Duration(f.moving_time_s) + " moving)";
    }
    if (f.max_speed_mps > 0) {
        text += ", at most " + Number(f.max_speed_mps * 3.6, 1) + " km/h";
    }
    // Gain and loss are plain numbers that are 0 on a flat track as well as without altitudes; the
    // optional minimum tells the two apart.
    if (f.min_elevation_m) {
        text += ", " + Number(f.elevation_gain_m, 0) + " m up and " +
                Number(f.elevation_loss_m, 0) + " m down";
    }
    return text;
}

// Every name is present whatever the track holds, with "-" for an optional figure that has no
// value, so a script finds the same lines in the same order even for an empty track.
std::vector<std::string> DescribeFigures(const TTrackFigures& f) {
    std::vector<std::string> lines;
    auto add = [&](const char* name, const std::string& value) {
        lines.push_back(std::string(name) + ": " + value);
    };
    std::string count;
    AppendInteger(count, static_cast<int64_t>(f.points));
    add("points", count);
    // AppendInteger adds to what is there: without this, 1204 points and 2 segments would give
    // "12042" for the segments.
    count.clear();
    AppendInteger(count, static_cast<int64_t>(f.segments));
    add("segments", count);
    add("start", f.first_time ? Iso(*f.first_time) : "-");
    add("end", f.last_time ? Iso(*f.last_time) : "-");
    // The clock form is rounded to whole seconds, so the tenths follow it: 2975.4 s gives "49:35
    // (2975.4 s)".
    add("duration", Duration(f.duration_s) + " (" + Number(f.duration_s, 1) + " s)");
    add("distance", Number(f.distance_m, 1) + " m");
    add("moving time", Duration(f.moving_time_s) + " (" + Number(f.moving_time_s, 1) +
                           " s, steps faster than " + Number(kMovingSpeed, 1) + " m/s)");
    add("max speed",
        Number(f.max_speed_mps, 3) + " m/s (" + Number(f.max_speed_mps * 3.6, 1) + " km/h)");
    add("min elevation", f.min_elevation_m ? Number(*f.min_elevation_m, 1) + " m" : "-");
    add("max elevation", f.max_elevation_m ? Number(*f.max_elevation_m, 1) + " m" : "-");
    add("elevation gain", Number(f.elevation_gain_m, 1) + " m");
    add("elevation loss", Number(f.elevation_loss_m, 1) + " m");
    if (f.bounds) {
        // Nine decimals match the billionths of a degree in which points hold their coordinates.
        add("bounds", Number(f.bounds->min_latitude, 9) + "," + Number(f.bounds->min_longitude, 9) +
                          " to " + Number(f.bounds->max_latitude, 9) + "," +
                          Number(f.bounds->max_longitude, 9));
    } else {
        add("bounds", "-");
    }
    return lines;
}

// The first line is there even when nothing was written; the others appear only for a count above
// zero. keep_invalid changes the wording alone, so it must be the setting the conversion ran with.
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
    // The order here is the order of the report. A kind that is not listed is not reported by the
    // loop below.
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
