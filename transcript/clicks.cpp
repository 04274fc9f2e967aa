/*
 * Stores a double click's time and place, then tests the next press against them and disarms
 * either way.
 */
#include "transcript/clicks.h"

namespace {

long Distance(long a, long b) {
    return a > b ? a - b : b - a;
}

}  // namespace

void TTripleClick::DoubleClicked(long long ms, long x, long y) {
    armed_ = true;
    ms_ = ms;
    x_ = x;
    y_ = y;
}

bool TTripleClick::Press(long long ms, long x, long y, const TClickLimits& limits) {
    // A clock reading earlier than the double click's fails, however close.
    const bool third = armed_ && ms >= ms_ && ms - ms_ <= limits.intervalMs &&
                       Distance(x, x_) <= limits.slopX && Distance(y, y_) <= limits.slopY;
    armed_ = false;
    return third;
}
