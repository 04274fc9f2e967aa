/*
 * Streams runs of fixes as GeoJSON features while setting their times aside, since those come
 * after the coordinates. AddPoint() sends positions to text_ and times to times_, which spills
 * into a temporary file as it grows; EndSegment() joins the two again. Each run goes through
 * BeginSegment(), one or more AddPoint() calls and EndSegment(), with Finish() last to close the
 * collection.
 */
#include "track/geojson_writer.h"

#include <algorithm>

namespace track {

TGeoJsonWriter::TGeoJsonWriter(ITextOutput& output, std::string_view track_name)
    : TBufferedTrackWriter(output), name_(track_name), spill_(std::tmpfile()) {
    text_ += "{\"type\":\"FeatureCollection\",\"features\":[";
}

TGeoJsonWriter::~TGeoJsonWriter() {
    if (spill_) {
        std::fclose(spill_);
    }
}

void TGeoJsonWriter::BeginSegment() {
    ++segment_;
    in_segment_ = 0;
    first_.reset();
    times_.clear();
    spilled_ = 0;
    // The file is reused for each run. Older bytes may remain past the new ones, but reading stops
    // at spilled_, so they are not picked up.
    if (spill_) {
        std::rewind(spill_);
    }
    text_ += segment_ > 1 ? ",\n" : "\n";
    text_ += "{\"type\":\"Feature\",\"geometry\":";
}

void TGeoJsonWriter::AppendPosition(const TTrackPoint& p) {
    text_ += '[';
    AppendLonLatAltitude(text_, p);
    text_ += ']';
}

void TGeoJsonWriter::AddTime(const TTrackPoint& p) {
    // AddPoint() has already counted this point, so the first one of a run gets no comma.
    if (in_segment_ > 1) {
        times_ += ',';
    }
    if (p.date) {
        times_ += '"';
        AppendIsoUtc(times_, *p.date, p.time);
        times_ += '"';
    } else {
        times_ += "null";
    }
    if (spill_ && times_.size() >= kFlushAt) {
        FlushTimes();
    }
}

void TGeoJsonWriter::FlushTimes() {
    if (spill_ && !times_.empty()) {
        if (std::fwrite(times_.data(), 1, times_.size(), spill_) == times_.size()) {
            spilled_ += static_cast<long>(times_.size());
            times_.clear();
        }
    }
}

void TGeoJsonWriter::AddPoint(const TTrackPoint& point) {
    ++in_segment_;
    AddTime(point);
    if (in_segment_ == 1) {
        // Held back because the geometry type is still open: a second point makes it a LineString,
        // the end of the run a Point.
        first_ = point;
        return;
    }
    if (in_segment_ == 2) {
        text_ += "{\"type\":\"LineString\",\"coordinates\":[\n";
        AppendPosition(*first_);
    }
    text_ += ",\n";
    AppendPosition(point);
    FlushWhenFull();
}

// Needs at least one point since BeginSegment(): the else branch closes brackets that the second
// point opened.
void TGeoJsonWriter::EndSegment() {
    if (in_segment_ == 1) {
        text_ += "{\"type\":\"Point\",\"coordinates\":";
        AppendPosition(*first_);
        text_ += '}';
    } else {
        text_ += "\n]}";
    }
    text_ += ",\"properties\":{";
    if (!name_.empty()) {
        text_ += "\"name\":";
        AppendJsonString(text_, name_);
        text_ += ',';
    }
    text_ += in_segment_ == 1 ? "\"time\":" : "\"coordTimes\":[";
    if (spill_ && spilled_ > 0) {
        Flush();
        // Switching a stream from writing to reading needs a reposition in between, and the times
        // start at the beginning of the file.
        std::rewind(spill_);
        std::string piece(kFlushAt, '\0');
        for (long left = spilled_; left > 0;) {
            const size_t want = static_cast<size_t>(std::min<long>(left, kFlushAt));
            const size_t got = std::fread(piece.data(), 1, want, spill_);
            if (got == 0) {
                break;
            }
            text_.append(piece, 0, got);
            left -= static_cast<long>(got);
            FlushWhenFull();
        }
    }
    // The tail that was not spilled comes last, which keeps the times in the order of the
    // positions.
    text_ += times_;
    text_ += in_segment_ == 1 ? "}}" : "]}}";
    times_.clear();
}

void TGeoJsonWriter::Finish() {
    text_ += "\n]}\n";
    Flush();
}

}  // namespace track
