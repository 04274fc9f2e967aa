/*
 * Plain arithmetic on row numbers, with comparisons first so that unsigned subtraction doesn't
 * wrap.
 */
#include "transcript/scrolling.h"

#include <algorithm>

size_t LowestTop(size_t rows, size_t rowsInView) {
    return rows > rowsInView ? rows - rowsInView : 0;
}

bool AtEnd(size_t top, size_t lowestTop) {
    return top >= lowestTop;
}

size_t TopAfterChange(size_t top, bool wasAtEnd, size_t lowestTop) {
    return wasAtEnd ? lowestTop : std::min(top, lowestTop);
}

size_t TopShowing(size_t row, size_t top, size_t rowsInView) {
    // A zero height would give row + 1, hiding the row. With 10 rows from top 0, row 12 gives 3.
    rowsInView = std::max<size_t>(rowsInView, 1);
    if (row < top) {
        return row;
    }
    if (row >= top + rowsInView) {
        return row - rowsInView + 1;
    }
    return top;
}
