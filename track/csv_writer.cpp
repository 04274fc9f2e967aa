/*
 * Turns each track point into one comma-separated row in the inherited text_ buffer. The
 * constructor puts the header there first, so AddPoint() must append its fields in the header's
 * order, and an absent value still gets its comma to keep later columns in place.
 */
#include "track/csv_writer.h"

namespace track {

namespace {

void AppendOptional(std::string& out, const std::optional<TFixed>& value) {
    out += ',';
    if (value) {
        AppendFixed(out, *value);
    }
}

void AppendOptional(std::string& out, const std::optional<int>& value) {
    out += ',';
    if (value) {
        AppendInteger(out, *value);
    }
}

}  // namespace

TCsvWriter::TCsvWriter(ITextOutput& output) : TBufferedTrackWriter(output) {
    text_ +=
        "segment,time,latitude,longitude,altitude_m,geoid_separation_m,speed_m_s,course_deg,"
        "fix_quality,satellites,hdop\r\n";
}

void TCsvWriter::AddPoint(const TTrackPoint& p) {
    AppendInteger(text_, segment_);
    text_ += ',';
    if (p.date) {
        AppendIsoUtc(text_, *p.date, p.time);
    } else {
        // The ISO form without a date: the part after the 'T'.
        std::string full;
        // The date is only a placeholder to get the time formatted; it is cut off with the 'T'.
        AppendIsoUtc(full, TDate{2000, 1, 1}, p.time);
        text_.append(full, full.find('T') + 1);
    }
    text_ += ',';
    AppendNanodegrees(text_, p.latitude);
    text_ += ',';
    AppendNanodegrees(text_, p.longitude);
    AppendOptional(text_, p.altitude_m);
    AppendOptional(text_, p.geoid_separation_m);
    text_ += ',';
    if (p.speed_knots) {
        AppendKnotsAsMetresPerSecond(text_, *p.speed_knots);
    }
    AppendOptional(text_, p.course_degrees);
    // A point not marked valid reports 0 whatever its own quality says; a valid one without a
    // quality leaves the column empty.
    AppendOptional(text_, p.valid ? p.quality : std::optional<int>(0));
    AppendOptional(text_, p.satellites);
    AppendOptional(text_, p.hdop);
    text_ += "\r\n";
    FlushWhenFull();
}

}  // namespace track
