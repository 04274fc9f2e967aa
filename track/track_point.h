#pragma once
// One point of the track: what the sentences of one moment (one cycle) said together.

#include <cstdint>
#include <optional>

#include "track/fixed_decimal.h"
#include "track/utc_time.h"

namespace track {

// GPX's names for a fix: none, 2d, 3d, dgps, pps.
enum class TFixType { None, TwoD, ThreeD, Dgps, Pps };

struct TTrackPoint {
    int64_t latitude = 0, longitude = 0;  // billionths of a degree
    TTimeOfDay time;
    std::optional<TDate> date;  // none when no RMC or ZDA gave one before the track ended
    bool valid = true;          // false only when invalid fixes are kept on request
    std::optional<TFixed> speed_knots, course_degrees;
    std::optional<int> quality, satellites;  // a GGA's quality (or a GNS's mode as one)
    std::optional<TFixType> fix_type;        // none when GPX has no name for it
    std::optional<TFixed> hdop, altitude_m, geoid_separation_m;
};

// Where the points go, in order. A segment is a run of valid fixes.
class ITrackSink {
public:
    virtual ~ITrackSink() = default;
    virtual void BeginSegment() = 0;
    virtual void AddPoint(const TTrackPoint& point) = 0;
    virtual void EndSegment() = 0;
    // No more points; the output is complete.
    virtual void Finish() = 0;
};

}  // namespace track
