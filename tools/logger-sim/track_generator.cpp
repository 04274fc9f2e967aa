/*
 * Produces a repeatable random walk of position fixes and can write it as comma-separated lines.
 * The seed picks the starting place and feeds a single random stream, from which the walker draws
 * speed, heading and altitude changes. fix() gives the current state and step() moves it on by one
 * interval, so a caller reads first and steps afterwards. Because all draws come from that one
 * stream, adding, removing or reordering one changes every later fix for the same seed.
 */
#include "track_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace trelvik::sim {

// SplitMix64: the state moves on by a fixed odd step, and the shifts and multiplications scramble
// a copy of it. Unsigned overflow is part of the method.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the result runs from 0 up to
    // but not including 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Rng::normal(double mean, double sd) {
    // Box-Muller; 1 - u keeps log() away from zero.
    const double u = 1.0 - uniform();
    const double v = uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

std::uint64_t Rng::below(std::uint64_t n) {
    // An n of zero returns 0 without using up a draw.
    return n == 0 ? 0 : next() % n;
}

namespace {

struct Place {
    double lat;
    double lon;
    double alt;
    double geoidSeparation;  // roughly, as a receiver's model of the geoid has it
};

constexpr std::array<Place, 6> kPlaces{{
    {52.37021, 4.89517, 2.0, 43.3},      // Amsterdam
    {48.13743, 11.57549, 519.0, 47.6},   // Munich
    {45.76404, 4.83566, 173.0, 50.2},    // Lyon
    {59.91387, 10.75225, 23.0, 39.4},    // Oslo
    {40.71278, -74.00597, 10.0, -32.8},  // New York
    {-33.86882, 151.20929, 39.0, 22.6},  // Sydney
}};

// The speed a mode tends towards, and how far the heading typically wanders in one second.
struct Mode {
    double speedKmh;
    double turnSdDeg;
};

// Standing, walking, cycling, driving.
constexpr std::array<Mode, 4> kModes{{{0.0, 0.0}, {5.0, 6.0}, {18.0, 3.0}, {55.0, 1.5}}};

// The length of a degree of latitude. A degree of longitude is this long only at the equator.
constexpr double kMetresPerDegree = 111320.0;

// Seeds 0 and 1 share the first index, so they start at the same place though their random draws
// differ.
std::uint64_t placeIndex(std::uint64_t seed) {
    return seed == 0 ? 0 : seed - 1;
}

// The first line for seed 1 is "2026-12-16,08:15:03,N52.37021,E004.89517,2.0m,5.0km/h". The
// letters carry the sign, and the degrees are padded with zeros to a fixed width.
std::string formatCsvFix(const Fix& f) {
    using namespace std::chrono;
    const auto day = floor<days>(f.time);
    const year_month_day ymd{day};
    const hh_mm_ss hms{f.time - day};
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    const double altR = std::round(f.alt * 10.0) / 10.0 + 0.0;
    const double speedR = std::round(f.speedKmh * 10.0) / 10.0 + 0.0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u,%02d:%02d:%02d,%c%08.5f,%c%09.5f,%.1fm,%.1fkm/h",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                  f.lat < 0 ? 'S' : 'N', std::fabs(f.lat), f.lon < 0 ? 'W' : 'E', std::fabs(f.lon),
                  altR, speedR);
    return buf;
}

}  // namespace

TrackWalker::TrackWalker(std::uint64_t seed, std::chrono::sys_seconds start, int intervalSeconds)
    : rng_(seed), interval_(intervalSeconds), mode_(1) {
    const std::uint64_t s = placeIndex(seed);
    // Seeds 1 to 6 start exactly at the six places. Seed 7 gives s = 6, which wraps round to the
    // first place but scatters the start by about 0.05 degrees.
    const Place& home = kPlaces[s % kPlaces.size()];
    // Beyond the first round of places, start somewhere nearby instead.
    const double spread = s < kPlaces.size() ? 0.0 : 0.05;
    fix_.time = start;
    fix_.lat = home.lat + rng_.normal(0.0, spread);
    fix_.lon = home.lon + rng_.normal(0.0, spread);
    fix_.alt = home.alt;
    fix_.headingDeg = rng_.uniform() * 360.0;
    fix_.speedKmh = kModes[mode_].speedKmh;
    homeAlt_ = home.alt;
    geoidSeparation_ = home.geoidSeparation;
}

void TrackWalker::step() {
    // Rates are per second; with an interval of one second the sums below are exact.
    const double dt = interval_;
    // Independent random steps add up by variance, so the spread grows with the square root of
    // time: four seconds give twice the spread of one.
    const double noise = std::sqrt(dt);
    fix_.time += std::chrono::seconds{static_cast<long long>(interval_)};
    // Comes up once in 240 seconds on average, whatever the interval. The draw may pick the
    // current mode again.
    if (rng_.uniform() < dt / 240.0) {
        mode_ = static_cast<std::size_t>(rng_.below(kModes.size()));
    }
    const Mode& m = kModes[mode_];
    double speed = fix_.speedKmh;
    // Closes 8 percent of the gap to the mode's speed each second. The cap matters for long
    // intervals: at 60 seconds the factor would be 4.8 and overshoot the target wildly, so it
    // stays at 1.
    speed += (m.speedKmh - speed) * std::min(1.0, 0.08 * dt) +
             rng_.normal(0.0, (m.speedKmh * 0.02 + 0.1) * noise);
    speed = std::max(speed, 0.0);
    if (m.speedKmh == 0.0 && speed < 0.5) {
        speed = 0.0;  // a receiver at rest reports no speed
    }
    double heading = fix_.headingDeg + rng_.normal(0.0, m.turnSdDeg * noise);
    if (speed > 1.0 && rng_.uniform() < dt / 120.0) {
        heading += rng_.uniform() < 0.5 ? 90.0 : -90.0;  // a street corner
    }
    // fmod keeps the sign of its operand, so a full circle is added first: a left turn from 10
    // gives -80, which becomes 280.
    heading = std::fmod(heading + 360.0, 360.0);
    const double metres = speed / 3.6 * dt;
    const double rad = heading * std::numbers::pi / 180.0;
    double lat = fix_.lat + metres * std::cos(rad) / kMetresPerDegree;
    // Degrees of longitude shrink with the cosine of the latitude: at 60 degrees the same distance
    // covers twice as many.
    double lon = fix_.lon + metres * std::sin(rad) /
                                (kMetresPerDegree * std::cos(lat * std::numbers::pi / 180.0));
    // Staying off the poles keeps that cosine well away from zero in later steps.
    lat = std::clamp(lat, -85.0, 85.0);
    // Crossing the 180th meridian carries on from the other side: 180.001 becomes -179.999.
    if (lon > 180.0) {
        lon -= 360.0;
    } else if (lon < -180.0) {
        lon += 360.0;
    }
    // Terrain drifts slowly; the fix itself jitters a little.
    fix_.alt += (homeAlt_ - fix_.alt) * 0.002 * dt + rng_.normal(0.0, 0.4 * noise);
    fix_.lat = lat;
    fix_.lon = lon;
    fix_.speedKmh = speed;
    fix_.headingDeg = heading;
}

std::vector<std::string> generateCsvTrack(std::size_t count, std::uint64_t seed,
                                          int intervalSeconds) {
    using namespace std::chrono;
    // Each further seed starts a day and 13 seconds later, so seed 2 begins on 17 December at
    // 08:15:16.
    const auto start = sys_days{year{2026} / December / 16} + hours{8} + minutes{15} + seconds{3} +
                       seconds{static_cast<long long>(placeIndex(seed)) * 86413};
    TrackWalker walker(seed, start, intervalSeconds);
    std::vector<std::string> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(formatCsvFix(walker.fix()));
        walker.step();
    }
    return out;
}

}  // namespace trelvik::sim
