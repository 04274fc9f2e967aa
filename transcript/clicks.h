#pragma once
// Tells a triple click from a press: a press soon after a double click and near it selects the
// whole line. The shell gives the time and place of each, and its system's limits.

struct TClickLimits {
    long long intervalMs = 500;  // at most this long after the double click
    long slopX = 2;              // and at most this far from it, each way
    long slopY = 2;
};

class TTripleClick {
public:
    void DoubleClicked(long long ms, long x, long y);
    // True if this press is the third click. Any press ends the chance of one.
    bool Press(long long ms, long x, long y, const TClickLimits& limits);

private:
    bool armed_ = false;
    long long ms_ = 0;
    long x_ = 0, y_ = 0;
};
