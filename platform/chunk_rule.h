#pragma once
// When a chunk of received bytes ends: at ReadBufferSize bytes, or once the line has been
// silent for more than ReadIntervalTimeout since its last byte. A pure function of the times
// it is given, so that a reader can ask it after every wake-up that finds no byte waiting,
// and a test can drive it with a clock of its own. Portable: any reader that times the gap
// itself uses it.

#include <chrono>
#include <cstddef>

namespace platform {

using ChunkClock = std::chrono::steady_clock;

enum class ChunkStep { GoOn, End };

// `gathered` bytes so far, the last of them seen at `lastByte`. An empty chunk never ends:
// the first byte is awaited without limit.
ChunkStep NextChunkStep(size_t gathered, ChunkClock::time_point lastByte,
                        ChunkClock::time_point now);

// The first moment at which a chunk whose last byte came at `lastByte` ends by its gap.
ChunkClock::time_point GapEnds(ChunkClock::time_point lastByte);

}  // namespace platform
