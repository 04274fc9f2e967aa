// A track log as a GPS logger of NMEA 0183 sentences keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvik::sim {

// A GGA and then an RMC sentence for each of `count` fixes, `intervalSeconds` apart; two
// records a fix. A third of the way in the track passes midnight UTC, so the date in RMC
// rolls over. The first fixes come before the receiver has found its satellites, and a few
// two thirds of the way lose the fix again (RMC status V, GGA quality 0). The same seed
// always yields the same track.
std::vector<std::string> generateNmeaTrack(std::size_t count, std::uint64_t seed,
                                           int intervalSeconds = 1);

}  // namespace trelvik::sim
