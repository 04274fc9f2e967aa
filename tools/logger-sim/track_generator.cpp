#include "track_generator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace trelvik::sim {

std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Rng::normal(double mean, double sd) {
    // Box-Muller; 1 - u keeps log() away from zero.
    const double u = 1.0 - uniform();
    const double v = uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

std::uint64_t Rng::below(std::uint64_t n) {
    return n == 0 ? 0 : next() % n;
}

namespace {

struct Place {
    double lat;
    double lon;
    double alt;
};

constexpr std::array<Place, 6> kPlaces{{
    {52.37021, 4.89517, 2.0},      // Amsterdam
    {48.13743, 11.57549, 519.0},   // Munich
    {45.76404, 4.83566, 173.0},    // Lyon
    {59.91387, 10.75225, 23.0},    // Oslo
    {40.71278, -74.00597, 10.0},   // New York
    {-33.86882, 151.20929, 39.0},  // Sydney
}};

struct Mode {
    double speedKmh;
    double turnSdDeg;
};

// Standing, walking, cycling, driving.
constexpr std::array<Mode, 4> kModes{{{0.0, 0.0}, {5.0, 6.0}, {18.0, 3.0}, {55.0, 1.5}}};

constexpr double kMetresPerDegree = 111320.0;

std::string formatFix(std::chrono::sys_seconds t, double lat, double lon, double alt,
                      double speedKmh) {
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    const double altR = std::round(alt * 10.0) / 10.0 + 0.0;
    const double speedR = std::round(speedKmh * 10.0) / 10.0 + 0.0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u,%02d:%02d:%02d,%c%08.5f,%c%09.5f,%.1fm,%.1fkm/h",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                  lat < 0 ? 'S' : 'N', std::fabs(lat), lon < 0 ? 'W' : 'E', std::fabs(lon), altR,
                  speedR);
    return buf;
}

}  // namespace

std::vector<std::string> generateTrack(std::size_t count, std::uint64_t seed) {
    using namespace std::chrono;
    Rng rng(seed);
    const std::uint64_t s = seed == 0 ? 0 : seed - 1;
    const Place start = kPlaces[s % kPlaces.size()];
    // Beyond the first round of places, start somewhere nearby instead.
    const double spread = s < kPlaces.size() ? 0.0 : 0.05;
    double lat = start.lat + rng.normal(0.0, spread);
    double lon = start.lon + rng.normal(0.0, spread);
    double alt = start.alt;
    double heading = rng.uniform() * 360.0;
    std::size_t mode = 1;
    double speed = kModes[mode].speedKmh;
    sys_seconds t = sys_days{year{2026} / December / 16} + hours{8} + minutes{15} + seconds{3} +
                    seconds{static_cast<long long>(s) * 86413};

    std::vector<std::string> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(formatFix(t, lat, lon, alt, speed));

        t += seconds{1};
        if (rng.uniform() < 1.0 / 240.0) {
            mode = static_cast<std::size_t>(rng.below(kModes.size()));
        }
        const Mode& m = kModes[mode];
        speed += (m.speedKmh - speed) * 0.08 + rng.normal(0.0, m.speedKmh * 0.02 + 0.1);
        speed = std::max(speed, 0.0);
        if (m.speedKmh == 0.0 && speed < 0.5) {
            speed = 0.0;  // a receiver at rest reports no speed
        }
        heading += rng.normal(0.0, m.turnSdDeg);
        if (speed > 1.0 && rng.uniform() < 1.0 / 120.0) {
            heading += rng.uniform() < 0.5 ? 90.0 : -90.0;  // a street corner
        }
        heading = std::fmod(heading + 360.0, 360.0);
        const double metres = speed / 3.6;
        const double rad = heading * std::numbers::pi / 180.0;
        lat += metres * std::cos(rad) / kMetresPerDegree;
        lon +=
            metres * std::sin(rad) / (kMetresPerDegree * std::cos(lat * std::numbers::pi / 180.0));
        lat = std::clamp(lat, -85.0, 85.0);
        if (lon > 180.0) {
            lon -= 360.0;
        } else if (lon < -180.0) {
            lon += 360.0;
        }
        // Terrain drifts slowly; the fix itself jitters a little.
        alt += (start.alt - alt) * 0.002 + rng.normal(0.0, 0.4);
    }
    return out;
}

}  // namespace trelvik::sim
