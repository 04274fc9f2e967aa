/*
 * Writes each run of points as a KML Placemark, holding the first point back until it is known
 * whether the run is a line or a single place. BeginSegment() resets that state, AddPoint() opens
 * the LineString at the second point, and EndSegment() closes it or writes a Point. Finish()
 * closes the document and flushes.
 */
#include "track/kml_writer.h"

namespace track {

TKmlWriter::TKmlWriter(ITextOutput& output, std::string_view track_name)
    : TBufferedTrackWriter(output), name_(track_name) {
    text_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "  <Document>\n";
    if (!name_.empty()) {
        text_ += "    <name>";
        AppendXmlEscaped(text_, name_);
        text_ += "</name>\n";
    }
}

void TKmlWriter::BeginSegment() {
    ++segment_;
    in_segment_ = 0;
    first_.reset();
    text_ += "    <Placemark>\n      <name>";
    AppendXmlEscaped(text_, name_.empty() ? std::string_view("Track") : std::string_view(name_));
    // The first run keeps the bare name and later ones add their number: "Track", "Track 2",
    // "Track 3".
    if (segment_ > 1) {
        text_ += ' ';
        AppendInteger(text_, static_cast<int64_t>(segment_));
    }
    text_ += "</name>\n";
}

void TKmlWriter::AppendCoordinates(const TTrackPoint& p) {
    text_ += "          ";
    AppendLonLatAltitude(text_, p);
    text_ += '\n';
}

void TKmlWriter::AddPoint(const TTrackPoint& point) {
    if (++in_segment_ == 1) {
        first_ = point;
        return;
    }
    if (in_segment_ == 2) {
        text_ += "      <LineString>\n        <tessellate>1</tessellate>\n        <coordinates>\n";
        // The held point goes out first, so the line starts where the run did.
        AppendCoordinates(*first_);
    }
    AppendCoordinates(point);
    FlushWhenFull();
}

void TKmlWriter::EndSegment() {
    if (in_segment_ == 1) {
        text_ += "      <Point>\n        <coordinates>\n";
        AppendCoordinates(*first_);
        text_ += "        </coordinates>\n      </Point>\n";
    } else {
        // Closes the tags AddPoint() opened, so a run must have had at least one point.
        text_ += "        </coordinates>\n      </LineString>\n";
    }
    text_ += "    </Placemark>\n";
}

void TKmlWriter::Finish() {
    text_ += "  </Document>\n</kml>\n";
    Flush();
}

}  // namespace track
