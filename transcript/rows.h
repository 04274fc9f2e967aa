#pragma once
// The rows that each shown line of the transcript takes at the view's width, so that a view can
// scroll by rows and reach every row of a line longer than itself. Where a line wraps is the
// model's rule (transcript/wrap.h); the shell only says how wide a run of text is. Lines are
// measured when a row is asked for, never as they are added; until then each counts as one
// row, which is what a scroll bar may show meanwhile.

#include <cstddef>
#include <string_view>
#include <vector>

#include "transcript/row_measure.h"
#include "transcript/sparse_sum.h"
#include "transcript/text.h"

class TRowIndex {
public:
    // Measures the lines not yet measured.
    void Extend(const TTranscriptText& text, const IRowMeasure& measure);
    // Forgets every line's rows: the font or the width has changed.
    void Clear();
    bool Complete(const TTranscriptText& text) const { return measured_ == text.LineCount(); }

    // Lines not yet measured count as one row each.
    size_t RowStart(size_t line) const;
    size_t RowCount(const TTranscriptText& text) const { return RowStart(text.LineCount()); }
    // The line that holds `row`, of `lines`; rows past the end belong to the last line.
    size_t LineAtRow(size_t row, size_t lines) const;

private:
    TSparseSum extra_;  // rows beyond the first, per line
    size_t measured_ = 0;
};
