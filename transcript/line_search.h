#pragma once
// Finds the line that holds a place, given where each line starts: in positions of the text,
// or in rows.

#include <cstddef>

// Of lines 0 to count - 1, the last whose start is at or before `place`; 0 when there are none.
template <typename StartOf>
size_t LineHolding(size_t place, size_t count, StartOf startOf) {
    if (count == 0) {
        return 0;
    }
    // The first line that starts after `place`, less one.
    size_t low = 1, high = count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (startOf(mid) > place) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low - 1;
}
