#include "track/track_figures.h"

#include <algorithm>
#include <cmath>

namespace track {

namespace {

double Degrees(int64_t nanodegrees) {
    return static_cast<double>(nanodegrees) / 1e9;
}

double ToDouble(const TFixed& value) {
    return static_cast<double>(value.units) / static_cast<double>(PowerOfTen(value.scale));
}

// Haversine on the mean Earth radius.
double MetresBetween(const TTrackPoint& a, const TTrackPoint& b) {
    constexpr double kRadians = 3.14159265358979323846 / 180;
    const double lat1 = Degrees(a.latitude) * kRadians, lat2 = Degrees(b.latitude) * kRadians;
    const double dLat = lat2 - lat1;
    const double dLon = (Degrees(b.longitude) - Degrees(a.longitude)) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
}

int64_t DaysFromCivil(TDate date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t{era} * 146097 + doe - 719468;
}

std::optional<double> SecondsOf(const TTrackPoint& point) {
    if (!point.date) {
        return std::nullopt;
    }
    return static_cast<double>(DaysFromCivil(*point.date) * 86400 + point.time.seconds) +
           point.time.nanoseconds / 1e9;
}

}  // namespace

void TTrackFiguresSink::BeginSegment() {
    newSegment_ = true;
}

void TTrackFiguresSink::AddPoint(const TTrackPoint& point) {
    TTrackFigures& f = figures_;
    ++f.points;
    if (newSegment_) {
        ++f.segments;
    }
    if (f.points == 1) {
        f.firstDate = point.date;
        f.firstTime = point.time;
    }
    f.lastDate = point.date;
    f.lastTime = point.time;
    if (point.altitude_m) {
        const double altitude = ToDouble(*point.altitude_m);
        f.lowestElevationMetres = std::min(f.lowestElevationMetres.value_or(altitude), altitude);
        f.highestElevationMetres = std::max(f.highestElevationMetres.value_or(altitude), altitude);
    }
    if (point.speed_knots) {
        const double speed = ToDouble(*point.speed_knots) * 1852.0 / 3600.0;
        f.topSpeedMetresPerSecond = std::max(f.topSpeedMetresPerSecond.value_or(speed), speed);
    }
    if (last_ && !newSegment_) {
        const double metres = MetresBetween(*last_, point);
        f.distanceMetres += metres;
        const auto from = SecondsOf(*last_), to = SecondsOf(point);
        if (from && to && *to > *from && metres / (*to - *from) >= 0.5) {
            f.movingSeconds += *to - *from;
        }
    }
    TTrackPoint start;
    start.date = f.firstDate;
    if (f.firstTime) {
        start.time = *f.firstTime;
    }
    if (const auto from = SecondsOf(start), to = SecondsOf(point); from && to) {
        f.durationSeconds = std::max(0.0, *to - *from);
    }
    last_ = point;
    newSegment_ = false;
}

}  // namespace track
