/*
 * Builds a GPX 1.1 document from track points in two stages, because the metadata near its top
 * needs the first known time and the bounding box, which are final only after the last point.
 * Until Finish, the body collects in text_ and moves to spool_ whenever it grows large. Finish
 * then puts the header into text_ and copies the spooled body in behind it on the way to the
 * output. Callers must wrap points in BeginSegment and EndSegment and call Finish last, since
 * nothing here checks that order.
 */
#include "track/gpx_writer.h"

#include <algorithm>

namespace track {

namespace {

// The name goes into both tags unescaped, so it has to be a plain XML name. The value keeps the
// digits it was parsed with.
void AppendElement(std::string& out, const char* indent, const char* name, TFixed value) {
    out += indent;
    out += '<';
    out += name;
    out += '>';
    AppendFixed(out, value);
    out += "</";
    out += name;
    out += ">\n";
}

void AppendBound(std::string& out, const char* name, int64_t nanodegrees) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNanodegrees(out, nanodegrees);
    out += '"';
}

}  // namespace

TGpxWriter::TGpxWriter(ITextOutput& output, std::string_view track_name)
    : TBufferedTrackWriter(output) {
    text_ += "  <trk>\n";
    if (!track_name.empty()) {
        text_ += "    <name>";
        AppendXmlEscaped(text_, track_name);
        text_ += "</name>\n";
    }
}

// Empties text_ into the spool rather than the output; flushing here would put track points ahead
// of the XML header.
void TGpxWriter::SpoolWhenFull() {
    if (text_.size() >= kFlushAt) {
        spool_.Append(text_);
        text_.clear();
    }
}

void TGpxWriter::BeginSegment() {
    text_ += "    <trkseg>\n";
}

void TGpxWriter::AddPoint(const TTrackPoint& p) {
    static const char kIn[] = "        ";
    // Undated points are passed over, so the metadata time may come from a later point than the
    // first.
    if (p.date && !first_dated_) {
        first_dated_ = p;
    }
    // The first point seeds both ends of the box through value_or. All four bounds are set
    // together, which lets Finish test just one of them.
    min_latitude_ = std::min(min_latitude_.value_or(p.latitude), p.latitude);
    max_latitude_ = std::max(max_latitude_.value_or(p.latitude), p.latitude);
    min_longitude_ = std::min(min_longitude_.value_or(p.longitude), p.longitude);
    max_longitude_ = std::max(max_longitude_.value_or(p.longitude), p.longitude);
    text_ += "      <trkpt lat=\"";
    AppendNanodegrees(text_, p.latitude);
    text_ += "\" lon=\"";
    AppendNanodegrees(text_, p.longitude);
    text_ += "\">\n";
    // The order the schema asks for: ele, time, geoidheight, fix, sat, hdop, extensions.
    if (p.altitude_m) {
        AppendElement(text_, kIn, "ele", *p.altitude_m);
    }
    if (p.date) {
        text_ += kIn;
        text_ += "<time>";
        AppendIsoUtc(text_, *p.date, p.time);
        text_ += "</time>\n";
    }
    if (p.geoid_separation_m) {
        AppendElement(text_, kIn, "geoidheight", *p.geoid_separation_m);
    }
    if (const char* fix = GpxFixName(p)) {
        text_ += kIn;
        text_ += "<fix>";
        text_ += fix;
        text_ += "</fix>\n";
    }
    if (p.satellites) {
        text_ += kIn;
        text_ += "<sat>";
        AppendInteger(text_, *p.satellites);
        text_ += "</sat>\n";
    }
    if (p.hdop) {
        AppendElement(text_, kIn, "hdop", *p.hdop);
    }
    // The schema's course is 0 <= course < 360.
    const bool course = p.course_degrees && p.course_degrees->units >= 0 &&
                        p.course_degrees->units < 360 * PowerOfTen(p.course_degrees->scale);
    if (p.speed_knots || course) {
        text_ += kIn;
        text_ += "<extensions>\n";
        text_ += kIn;
        text_ += "  <gpxtpx:TrackPointExtension>\n";
        if (p.speed_knots) {
            text_ += kIn;
            text_ += "    <gpxtpx:speed>";
            AppendKnotsAsMetresPerSecond(text_, *p.speed_knots);
            text_ += "</gpxtpx:speed>\n";
        }
        // A course of 360.0 is 3600 units at scale 1, not below 360 * 10, so it is left out; 359.9
        // gives 3599 and is written.
        if (course) {
            text_ += kIn;
            text_ += "    <gpxtpx:course>";
            AppendFixed(text_, *p.course_degrees);
            text_ += "</gpxtpx:course>\n";
        }
        text_ += kIn;
        text_ += "  </gpxtpx:TrackPointExtension>\n";
        text_ += kIn;
        text_ += "</extensions>\n";
    }
    text_ += "      </trkpt>\n";
    // Checked once per point, so text_ can pass kFlushAt by the length of a point and any segment
    // tags.
    SpoolWhenFull();
}

void TGpxWriter::EndSegment() {
    text_ += "    </trkseg>\n";
}

void TGpxWriter::Finish() {
    text_ += "  </trk>\n</gpx>\n";
    // The unspooled tail must go in before text_ is reused for the header, or the last points
    // would be lost.
    spool_.Append(text_);
    text_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Trelvik\" xmlns=\"http://www.topografix.com/GPX/1/1\"\n"
        "  xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\"\n"
        "  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "  xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd "
        "http://www.garmin.com/xmlschemas/TrackPointExtension/v2 "
        "https://www8.garmin.com/xmlschemas/TrackPointExtensionv2.xsd\">\n";
    // The track's first time (GPX calls it the file's; the track's is what a reader sorts by)
    // and the box around every point.
    if (first_dated_ || min_latitude_) {
        text_ += "  <metadata>\n";
        if (first_dated_) {
            text_ += "    <time>";
            AppendIsoUtc(text_, *first_dated_->date, first_dated_->time);
            text_ += "</time>\n";
        }
        if (min_latitude_) {
            text_ += "    <bounds";
            AppendBound(text_, "minlat", *min_latitude_);
            AppendBound(text_, "minlon", *min_longitude_);
            AppendBound(text_, "maxlat", *max_latitude_);
            AppendBound(text_, "maxlon", *max_longitude_);
            text_ += "/>\n";
        }
        text_ += "  </metadata>\n";
    }
    spool_.Drain([&](std::string_view piece) {
        // The header is still at the front of text_ when the first piece arrives, which keeps the
        // output in document order.
        text_ += piece;
        FlushWhenFull();
    });
    Flush();
}

}  // namespace track
