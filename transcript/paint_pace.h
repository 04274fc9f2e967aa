#pragma once
// How often a view paints its rows while lines stream in. Rows are measured and a screen reader
// told of each block as it comes; only the paint waits, so that a line faster than the logger's
// is painted a few times a second instead of at every block. The last update is painted at most
// this much later. At the logger's own speed a block takes longer than this, and each one is
// painted as it comes.

#include <cstdint>

inline constexpr int64_t kStreamPaintMs = 400;

// Whether rows added `sinceLastPaintMs` after the view last painted are painted at once;
// otherwise they are painted kStreamPaintMs later.
constexpr bool StreamPaintDue(int64_t sinceLastPaintMs) {
    return sinceLastPaintMs >= kStreamPaintMs;
}
