#pragma once
// Where a view of the transcript scrolls to, in rows: the last row comes up to the bottom of
// the view and no further, a view that shows the end follows it as lines are added, and a row
// is brought into view by scrolling as little as shows it.

#include <cstddef>

// The lowest row that may be at the top of a view of `rowsInView` rows.
size_t LowestTop(size_t rows, size_t rowsInView);

// Whether a view whose top row is `top` shows the end.
bool AtEnd(size_t top, size_t lowestTop);

// The top row after the rows have changed: a view that showed the end follows it; any other
// stays at `top`, within the new range.
size_t TopAfterChange(size_t top, bool wasAtEnd, size_t lowestTop);

// The top row that shows `row`, as near to `top` as can be.
size_t TopShowing(size_t row, size_t top, size_t rowsInView);
