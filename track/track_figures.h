#pragma once
// The track's figures as points stream in: distance, times, speed, elevation and the box. The
// rules, stated once:
// - distance is the geodesic on the WGS-84 ellipsoid (Vincenty's inverse formula) from point to
//   point within a segment; a segment break is no step;
// - duration is from the earliest point's time to the latest one's, breaks included;
// - a step (two points of one segment) counts as moving when its distance over its time is
//   above kMovingSpeed; moving time is the sum of those steps' times;
// - the maximum speed is the highest speed over ground a point reported (RMC), or, when no
//   point reported one, the highest speed of a step;
// - elevation gain and loss follow the altitude above sea level with a hysteresis of
//   kElevationHysteresis: the reference moves, and the difference counts, only once the
//   altitude is that far from it, so the receiver's jitter of a metre or two adds nothing;
// - the box holds every point (a track across the antimeridian gets a box around the world).
// Figures are doubles; what the writers write stays exact decimal.

#include <cstddef>
#include <optional>

#include "track/track_point.h"
#include "track/utc_time.h"

namespace track {

constexpr double kMovingSpeed = 0.5;          // m/s
constexpr double kElevationHysteresis = 3.0;  // m

struct TTrackBounds {
    double min_latitude = 0, min_longitude = 0, max_latitude = 0, max_longitude = 0;  // degrees
};

struct TTrackFigures {
    size_t points = 0, segments = 0;
    std::optional<TUtcTimestamp> first_time, last_time;  // earliest, latest; dated points only
    double duration_s = 0, distance_m = 0, moving_time_s = 0, max_speed_mps = 0;
    std::optional<double> min_elevation_m, max_elevation_m;
    double elevation_gain_m = 0, elevation_loss_m = 0;
    std::optional<TTrackBounds> bounds;
};

// The geodesic distance in metres between two points given in degrees, on WGS-84.
double GeodesicDistance(double latitude1, double longitude1, double latitude2, double longitude2);

// Accumulates the figures; usable beside the writers, e.g. in a TTrackFanOut.
class TTrackFiguresSink : public ITrackSink {
public:
    const TTrackFigures& Figures() const { return figures_; }

    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override;
    void Finish() override {}

private:
    TTrackFigures figures_;
    std::optional<TTrackPoint> previous_;  // in this segment
    std::optional<double> elevation_reference_;
    bool reported_speed_ = false;
    double max_step_speed_ = 0;
};

}  // namespace track
