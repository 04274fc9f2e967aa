#pragma once
// GPX 1.1: <metadata> with the track's first time and its bounds, then one trk, a trkseg per
// run of valid fixes, speed (m/s) and course in Garmin's TrackPointExtension v2, which most
// programs that read GPX understand. The metadata comes first in the file but is known only at
// the end, so the trk waits in a spool (a temporary file) meanwhile.

#include <cstdint>
#include <optional>
#include <string>

#include "track/spool.h"
#include "track/text_output.h"

namespace track {

class TGpxWriter : public TBufferedTrackWriter {
public:
    TGpxWriter(ITextOutput& output, std::string_view track_name);
    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override;
    void Finish() override;

    bool SpoolsToFile() const { return spool_.InFile(); }

private:
    void SpoolWhenFull();
    TSpool spool_;
    std::optional<TTrackPoint> first_dated_;
    std::optional<int64_t> min_latitude_, min_longitude_, max_latitude_, max_longitude_;
};

}  // namespace track
