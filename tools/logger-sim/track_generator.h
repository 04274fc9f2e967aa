// Believable GPS fixes for a simulated track log: a receiver that walks, cycles, drives and
// stands still, and the log's records in the logger's older comma-separated shape.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvik::sim {

// Small, portable PRNG (splitmix64) so that a seed gives the same track everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();  // [0, 1)
    double normal(double mean, double sd);
    std::uint64_t below(std::uint64_t n);  // [0, n)

private:
    std::uint64_t state_;
};

// Where the receiver is and how it got there.
struct Fix {
    std::chrono::sys_seconds time;
    double lat;         // degrees, north positive
    double lon;         // degrees, east positive
    double alt;         // metres above mean sea level
    double speedKmh;    // over the last interval
    double headingDeg;  // direction of travel over the last interval, 0 north, 90 east
};

// Moves the receiver one interval at a time. The seed picks the start place (one of a few
// cities, then somewhere near them) and the way; the same seed gives the same way.
class TrackWalker {
public:
    TrackWalker(std::uint64_t seed, std::chrono::sys_seconds start, int intervalSeconds);
    const Fix& fix() const { return fix_; }
    // Height of the geoid above the ellipsoid where the track starts, in metres.
    double geoidSeparation() const { return geoidSeparation_; }
    void step();

private:
    Rng rng_;
    Fix fix_;
    double homeAlt_;
    double geoidSeparation_;
    double interval_;
    std::size_t mode_;
};

// Records like "2026-12-16,08:15:03,N52.37021,E004.89517,12.4m,5.3km/h":
// date and UTC time, latitude, longitude, altitude, speed. The same seed
// always yields the same track.
std::vector<std::string> generateCsvTrack(std::size_t count, std::uint64_t seed,
                                          int intervalSeconds = 1);

}  // namespace trelvik::sim
