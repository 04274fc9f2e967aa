#pragma once
// GeoJSON (RFC 7946): a FeatureCollection with a feature per run of valid fixes, a LineString
// (a Point for a run of one fix) in lon,lat[,altitude] order, and the times of its positions in
// the property "coordTimes" (the name other converters use; "time" for a Point), null where no
// date was known.
// The times follow the coordinates in the file, so they wait in a temporary file meanwhile and
// memory stays the same however long the run; only when the system gives no temporary file
// do they wait in memory.

#include <cstdio>
#include <optional>
#include <string>

#include "track/text_output.h"

namespace track {

class TGeoJsonWriter : public TBufferedTrackWriter {
public:
    TGeoJsonWriter(ITextOutput& output, std::string_view track_name);
    ~TGeoJsonWriter() override;
    TGeoJsonWriter(const TGeoJsonWriter&) = delete;
    TGeoJsonWriter& operator=(const TGeoJsonWriter&) = delete;

    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override;
    void Finish() override;

    // False when no temporary file could be made and the times were held in memory instead.
    bool SpillsToFile() const { return spill_ != nullptr; }

private:
    void AppendPosition(const TTrackPoint& point);
    void AddTime(const TTrackPoint& point);
    void FlushTimes();
    std::string name_;
    std::optional<TTrackPoint> first_;
    uint64_t in_segment_ = 0, segment_ = 0;
    std::FILE* spill_ = nullptr;
    long spilled_ = 0;
    std::string times_;
};

}  // namespace track
