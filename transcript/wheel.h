#pragma once
// Turns wheel steps into rows to scroll. A precision touchpad sends steps smaller than a notch;
// what does not make a whole row yet is carried over to the next step.

class TWheel {
public:
    // `delta` in the system's units, `notch` of them per notch; positive scrolls up. Returns
    // the rows to scroll, negative for down.
    int Rows(int delta, int rowsPerNotch, int notch = 120);
    void Reset() { carried_ = 0; }

private:
    long long carried_ = 0;
};
