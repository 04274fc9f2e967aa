/*
 * Walks one simulated receiver through the requested fixes and turns each into a GGA and RMC pair
 * that share one time stamp. The walker supplies time, position and speed, while a second random
 * stream supplies satellite counts and dilution. Each pass of the loop picks one of three forms:
 * no position at all, the last good position flagged as no fix, or a full fix. The walker moves on
 * after every form, so time and path run on through the gaps.
 */
#include "nmea_track.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "nmea_sentence.h"
#include "track_generator.h"

namespace trelvik::sim {
namespace {

constexpr double kKmhPerKnot = 1.852;

// Fixes without satellites at the start of the log.
std::size_t acquiringFixes(std::size_t count) {
    // One fix in a hundred, held between 1 and 4: 250 fixes give 2, and 500 give 4 rather than 5.
    // A log of a single fix gets none, so that its one fix is valid.
    return count < 2 ? 0 : std::clamp<std::size_t>(count / 100, 1, 4);
}

// A tunnel or a street canyon two thirds of the way: the receiver keeps its last position
// but flags it as no fix.
struct Outage {
    std::size_t from;
    std::size_t length;
    bool covers(std::size_t i) const { return i >= from && i < from + length; }
};

// For 500 fixes the outage starts at 333 and lasts 3, so it covers 333 to 335. Below 30 the range
// is empty and covers() is false for every index.
Outage outageOf(std::size_t count) {
    if (count < 30) {
        return {count, 0};
    }
    return {count * 2 / 3, std::clamp<std::size_t>(count / 150, 1, 6)};
}

std::string fixed(double value, int decimals) {
    char buf[32];
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    const double scale = std::pow(10.0, decimals);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::round(value * scale) / scale + 0.0);
    return buf;
}

std::string course(double headingDeg) {
    double c = std::round(headingDeg * 100.0) / 100.0;
    // Rounding can reach a full circle: 359.996 becomes 360.00, which is written as 0.00.
    if (c >= 360.0) {
        c -= 360.0;
    }
    return fixed(c, 2);
}

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string position(const Fix& f) {
    return nmeaLatitude(f.lat) + "," + nmeaLongitude(f.lon);
}

}  // namespace

std::vector<std::string> generateNmeaTrack(std::size_t count, std::uint64_t seed,
                                           int intervalSeconds) {
    using namespace std::chrono;
    const std::uint64_t dayIndex = seed == 0 ? 0 : seed - 1;
    const sys_days day = sys_days{year{2026} / December / 16} + days{dayIndex % 3653};
    // A third of the fixes, rounded up, lie before midnight. With 500 fixes a second apart the
    // lead is 167 seconds, so the track starts at 23:57:13 and the fix at index 167 falls on
    // 00:00:00.
    const seconds lead{static_cast<long long>((count + 2) / 3) * intervalSeconds};
    TrackWalker walker(seed, day + days{1} - lead, intervalSeconds);
    const double geoid = walker.geoidSeparation();
    // A stream of its own, so a change in how many sky values are drawn leaves the path as it was.
    Rng sky(seed ^ 0xA5A5'5A5A'C3C3'3C3CULL);
    int satellites = 7 + static_cast<int>(sky.below(4));
    const std::size_t acquiring = acquiringFixes(count);
    const Outage outage = outageOf(count);
    std::optional<Fix> lastGood;

    std::vector<std::string> out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const Fix& f = walker.fix();
        const std::string time = nmeaTime(f.time);
        const std::string date = nmeaDate(f.time);
        if (sky.uniform() < 0.02 * intervalSeconds) {
            satellites = std::clamp(satellites + (sky.uniform() < 0.5 ? -1 : 1), 5, 12);
        }
        // Fewer satellites give a worse value: 12 yield 0.9 to 1.2, and 5 yield about 1.5 to 1.8.
        const double hdop = 0.5 + 4.8 / satellites + sky.uniform() * 0.3;
        // GGA first, then RMC, as the common logger chipsets write a fix.
        if (i < acquiring || (outage.covers(i) && !lastGood)) {
            const int seen = static_cast<int>(sky.below(4));
            out.push_back(
                nmeaSentence("GPGGA," + time + ",,,,,0," + twoDigits(seen) + ",99.99,,,,,,"));
            out.push_back(nmeaSentence("GPRMC," + time + ",V,,,,,,," + date + ",,,N"));
        } else if (outage.covers(i)) {
            const Fix& held = *lastGood;
            out.push_back(nmeaSentence("GPGGA," + time + "," + position(held) + ",0," +
                                       twoDigits(2 + static_cast<int>(sky.below(2))) + ",99.99," +
                                       fixed(held.alt, 1) + ",M," + fixed(geoid, 1) + ",M,,"));
            out.push_back(
                nmeaSentence("GPRMC," + time + ",V," + position(held) + ",,," + date + ",,,N"));
        } else {
            out.push_back(nmeaSentence("GPGGA," + time + "," + position(f) + ",1," +
                                       twoDigits(satellites) + "," + fixed(hdop, 1) + "," +
                                       fixed(f.alt, 1) + ",M," + fixed(geoid, 1) + ",M,,"));
            out.push_back(nmeaSentence("GPRMC," + time + ",A," + position(f) + "," +
                                       fixed(f.speedKmh / kKmhPerKnot, 2) + "," +
                                       course(f.headingDeg) + "," + date + ",,,A"));
            // Set only here, so an outage repeats the position from just before it. The first good
            // fix afterwards jumps to wherever the walker has got to.
            lastGood = f;
        }
        walker.step();
    }
    return out;
}

}  // namespace trelvik::sim
