#pragma once
// KML 2.2: a placemark per run of valid fixes, a LineString (a Point when the run has one fix).
// Coordinates are lon,lat[,altitude above mean sea level].

#include <optional>
#include <string>

#include "track/text_output.h"

namespace track {

class TKmlWriter : public TBufferedTrackWriter {
public:
    TKmlWriter(ITextOutput& output, std::string_view track_name);
    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override;
    void Finish() override;

private:
    void AppendCoordinates(const TTrackPoint& point);
    std::string name_;
    // A run's first fix waits until the second says whether the run is a line.
    std::optional<TTrackPoint> first_;
    uint64_t in_segment_ = 0, segment_ = 0;
};

}  // namespace track
