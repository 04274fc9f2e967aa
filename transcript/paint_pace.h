#pragma once
// How often a view paints while the lines of replies stream in (transcript/stream_schedule.h).
// A reply's lines wait for a range update, a paint and their screen-reader events together; a
// reply that comes kStreamPaintMs or more after the last paint has them 10 ms after its request,
// and the replies before it wait for that one, or for kStreamPaintMs after the last of them.
// At the logger's own speed a block takes longer than this, and each one is painted as it
// comes; faster lines are painted a few times a second instead of at every block.

#include <cstdint>

inline constexpr int64_t kStreamPaintMs = 400;

// Whether lines added `sinceLastPaintMs` after the view last painted are painted with their
// range update; otherwise they wait for a later one.
constexpr bool StreamPaintDue(int64_t sinceLastPaintMs) {
    return sinceLastPaintMs >= kStreamPaintMs;
}
