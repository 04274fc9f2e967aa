#pragma once
// GPX 1.1: one trk, a trkseg per run of valid fixes, speed (m/s) and course in Garmin's
// TrackPointExtension v2, which most programs that read GPX understand.

#include <string>

#include "track/text_output.h"

namespace track {

class TGpxWriter : public TBufferedTrackWriter {
public:
    TGpxWriter(ITextOutput& output, std::string_view track_name);
    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override;
    void Finish() override;
};

}  // namespace track
