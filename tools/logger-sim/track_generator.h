// Believable GPS fixes for a simulated track log, one a second.
#pragma once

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

// Records like "2026-12-16,08:15:03,N52.37021,E004.89517,12.4m,5.3km/h":
// date and UTC time, latitude, longitude, altitude, speed. The same seed
// always yields the same track.
std::vector<std::string> generateTrack(std::size_t count, std::uint64_t seed);

}  // namespace trelvik::sim
