/*
 * Adds up a track's figures as its points pass, without keeping the points. AddPoint widens the
 * bounds, times and elevations, and measures the step from previous_ with GeodesicDistance, which
 * works on the ellipsoid and falls back to a sphere. previous_ and elevation_reference_ live
 * within one segment: both its begin and its end clear them, so a gap between segments adds no
 * distance, moving time or climb. The figures are up to date after each point.
 */
#include "track/track_figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace track {

namespace {

// The WGS 84 ellipsoid, in metres.
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kSemiMinorAxis = kSemiMajorAxis * (1 - kFlattening);
// A knot is one nautical mile, 1852 m, an hour.
constexpr double kKnot = 1852.0 / 3600.0;  // m/s

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

double ToDouble(TFixed value) {
    return static_cast<double>(value.units) / static_cast<double>(PowerOfTen(value.scale));
}

double Degrees(int64_t nanodegrees) {
    return static_cast<double>(nanodegrees) / 1e9;
}

// The great-circle distance on a sphere of the mean radius, for the nearly antipodal pairs
// where Vincenty's iteration does not converge; never two points of one track in practice.
double SphericalDistance(double phi1, double lambda1, double phi2, double lambda2) {
    // The haversine formula. Rounding can lift the root just above 1 for opposite points, where
    // asin would give NaN, hence the min.
    const double h =
        std::pow(std::sin((phi2 - phi1) / 2), 2) +
        std::cos(phi1) * std::cos(phi2) * std::pow(std::sin((lambda2 - lambda1) / 2), 2);
    return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
}

// The seconds from one point to the next: by date and time when both have a date, else by the
// time of day, a day later when it went back.
double StepSeconds(const TTrackPoint& from, const TTrackPoint& to) {
    if (from.date && to.date) {
        return SecondsBetween({*from.date, from.time}, {*to.date, to.time});
    }
    // The date is arbitrary and cancels out. From 23:59:59 to 00:00:01 the difference is -86398,
    // and a day added makes it 2 seconds.
    double seconds = SecondsBetween({{1970, 1, 1}, from.time}, {{1970, 1, 1}, to.time});
    if (seconds < 0) {
        seconds += 86400;
    }
    return seconds;
}

}  // namespace

// Vincenty's inverse solution: finds by iteration the longitude difference on an auxiliary sphere
// that matches the one on the ellipsoid, then turns the angle between the points into metres by a
// series. Arguments are in degrees, the result in metres.
double GeodesicDistance(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double phi1 = Radians(latitude1), phi2 = Radians(latitude2);
    // The difference may go past 180 degrees, as from 179.9 to -179.9: lambda is used through its
    // sine and cosine, and those of -359.8 degrees are those of 0.2.
    const double lambda_total = Radians(longitude2 - longitude1);
    // Reduced latitudes, which carry the points from the ellipsoid to the auxiliary sphere.
    const double u1 = std::atan((1 - kFlattening) * std::tan(phi1));
    const double u2 = std::atan((1 - kFlattening) * std::tan(phi2));
    const double sin_u1 = std::sin(u1), cos_u1 = std::cos(u1);
    const double sin_u2 = std::sin(u2), cos_u2 = std::cos(u2);
    double lambda = lambda_total;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double sin_lambda = std::sin(lambda), cos_lambda = std::cos(lambda);
        const double sin_sigma =
            std::hypot(cos_u2 * sin_lambda, cos_u1 * sin_u2 - sin_u1 * cos_u2 * cos_lambda);
        // Leaving here also keeps the division by sin_sigma below from being by zero.
        if (sin_sigma == 0) {
            return 0;  // the same point
        }
        const double cos_sigma = sin_u1 * sin_u2 + cos_u1 * cos_u2 * cos_lambda;
        const double sigma = std::atan2(sin_sigma, cos_sigma);
        const double sin_alpha = cos_u1 * cos_u2 * sin_lambda / sin_sigma;
        const double cos2_alpha = 1 - sin_alpha * sin_alpha;
        // On the equator cos2_alpha is 0 and the term below vanishes.
        const double cos_2sigma_m =
            cos2_alpha != 0 ? cos_sigma - 2 * sin_u1 * sin_u2 / cos2_alpha : 0;
        const double c = kFlattening / 16 * cos2_alpha * (4 + kFlattening * (4 - 3 * cos2_alpha));
        const double previous = lambda;
        lambda = lambda_total +
                 (1 - c) * kFlattening * sin_alpha *
                     (sigma +
                      c * sin_sigma *
                          (cos_2sigma_m + c * cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m)));
        // 1e-12 radians is under a hundredth of a millimetre on the ground.
        if (std::fabs(lambda - previous) < 1e-12) {
            // The iteration has settled: a and b are the series that scale the arc sigma to the
            // ellipsoid, and delta_sigma is its correction.
            const double u_squared =
                cos2_alpha * (kSemiMajorAxis * kSemiMajorAxis - kSemiMinorAxis * kSemiMinorAxis) /
                (kSemiMinorAxis * kSemiMinorAxis);
            const double a =
                1 + u_squared / 16384 *
                        (4096 + u_squared * (-768 + u_squared * (320 - 175 * u_squared)));
            const double b =
                u_squared / 1024 * (256 + u_squared * (-128 + u_squared * (74 - 47 * u_squared)));
            const double delta_sigma =
                b * sin_sigma *
                (cos_2sigma_m + b / 4 *
                                    (cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m) -
                                     b / 6 * cos_2sigma_m * (-3 + 4 * sin_sigma * sin_sigma) *
                                         (-3 + 4 * cos_2sigma_m * cos_2sigma_m)));
            return kSemiMinorAxis * a * (sigma - delta_sigma);
        }
    }
    return SphericalDistance(phi1, Radians(longitude1), phi2, Radians(longitude2));
}

void TTrackFiguresSink::BeginSegment() {
    // Counted at its beginning, whether or not points follow.
    ++figures_.segments;
    previous_.reset();
    elevation_reference_.reset();
}

void TTrackFiguresSink::EndSegment() {
    previous_.reset();
    elevation_reference_.reset();
}

void TTrackFiguresSink::AddPoint(const TTrackPoint& point) {
    TTrackFigures& f = figures_;
    ++f.points;
    const double latitude = Degrees(point.latitude), longitude = Degrees(point.longitude);
    if (!f.bounds) {
        f.bounds = TTrackBounds{latitude, longitude, latitude, longitude};
    } else {
        f.bounds->min_latitude = std::min(f.bounds->min_latitude, latitude);
        f.bounds->max_latitude = std::max(f.bounds->max_latitude, latitude);
        f.bounds->min_longitude = std::min(f.bounds->min_longitude, longitude);
        f.bounds->max_longitude = std::max(f.bounds->max_longitude, longitude);
    }
    if (point.date) {
        const TUtcTimestamp time{*point.date, point.time};
        // The earliest and the latest: a receiver's clock may go back (a new segment then).
        if (!f.first_time || SecondsBetween(*f.first_time, time) < 0) {
            f.first_time = time;
        }
        if (!f.last_time || SecondsBetween(*f.last_time, time) > 0) {
            f.last_time = time;
        }
        // The whole span, gaps between segments included; points without a date do not count
        // towards it.
        f.duration_s = SecondsBetween(*f.first_time, *f.last_time);
    }
    if (point.speed_knots) {
        const double speed = ToDouble(*point.speed_knots) * kKnot;
        // The first speed the receiver reports replaces the maximum worked out from steps, even a
        // higher one: after a step at 12 m/s, a reported 10 gives 10. From then on only reported
        // speeds count.
        f.max_speed_mps = reported_speed_ ? std::max(f.max_speed_mps, speed) : speed;
        reported_speed_ = true;
    }
    if (point.altitude_m) {
        const double elevation = ToDouble(*point.altitude_m);
        f.min_elevation_m = std::min(f.min_elevation_m.value_or(elevation), elevation);
        f.max_elevation_m = std::max(f.max_elevation_m.value_or(elevation), elevation);
        // The first elevation of a segment is just the reference and adds no gain or loss.
        if (!elevation_reference_) {
            elevation_reference_ = elevation;
        } else if (elevation >= *elevation_reference_ + kElevationHysteresis) {
            f.elevation_gain_m += elevation - *elevation_reference_;
            elevation_reference_ = elevation;
        } else if (elevation <= *elevation_reference_ - kElevationHysteresis) {
            f.elevation_loss_m += *elevation_reference_ - elevation;
            elevation_reference_ = elevation;
        }
    }
    if (previous_) {
        const double distance = GeodesicDistance(
            Degrees(previous_->latitude), Degrees(previous_->longitude), latitude, longitude);
        // The distance counts even when the step has no usable duration; speed and moving time
        // need one above zero, which also guards the division.
        f.distance_m += distance;
        const double seconds = StepSeconds(*previous_, point);
        if (seconds > 0) {
            const double speed = distance / seconds;
            // A step counts as moving as a whole or not at all, by its average speed.
            if (speed > kMovingSpeed) {
                f.moving_time_s += seconds;
            }
            max_step_speed_ = std::max(max_step_speed_, speed);
            // Steps set the top speed only until the receiver has reported one.
            if (!reported_speed_) {
                f.max_speed_mps = max_step_speed_;
            }
        }
    }
    // Set last, because the step above is measured from the point before.
    previous_ = point;
}

}  // namespace track
