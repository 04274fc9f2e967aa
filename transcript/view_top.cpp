/*
 * Stores the top row as a line and an offset into it, and turns that back into a row number from
 * the model's current row starts.
 */
#include "transcript/view_top.h"

#include <algorithm>
#include <cmath>

#include "transcript/transcript.h"

TViewTop& TViewTop::operator=(size_t row) {
    line_ = model_.LineAtRow(row);
    intoLine_ = row - std::min(row, model_.RowStart(line_));
    return *this;
}

size_t TViewTop::Row() const {
    const size_t lines = model_.Text().LineCount();
    if (line_ >= lines) {
        return 0;  // cleared
    }
    const size_t start = model_.RowStart(line_);
    const size_t rows = model_.RowStart(line_ + 1) - start;
    // A line held at its fifth row that now has two gives its second.
    return start + std::min(intoLine_, rows - 1);
}

size_t PositionInView(const TTranscript& model, size_t top, double rowsDown, double x) {
    const double down = std::floor(std::max(rowsDown, 0.0));
    return model.PositionAtRow(top + static_cast<size_t>(down), x);
}
