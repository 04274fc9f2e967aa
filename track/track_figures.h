#pragma once
// The track's figures: counts, times, distance, moving time, top speed and elevation, gathered
// as the points pass.

#include <cstdint>
#include <optional>

#include "track/track_point.h"

namespace track {

struct TTrackFigures {
    uint64_t points = 0;
    uint64_t segments = 0;
    std::optional<TDate> firstDate, lastDate;
    std::optional<TTimeOfDay> firstTime, lastTime;
    double durationSeconds = 0;
    double distanceMetres = 0;
    double movingSeconds = 0;
    std::optional<double> topSpeedMetresPerSecond;
    std::optional<double> lowestElevationMetres, highestElevationMetres;
};

class TTrackFiguresSink : public ITrackSink {
public:
    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override {}
    void Finish() override {}
    const TTrackFigures& Figures() const { return figures_; }

private:
    TTrackFigures figures_;
    std::optional<TTrackPoint> last_;
    bool newSegment_ = true;
};

}  // namespace track
