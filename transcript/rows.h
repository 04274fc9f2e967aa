#pragma once
// The rows that each shown line of the transcript takes at the view's width, so that a view can
// scroll by rows and reach every row of a line longer than itself. Where a line wraps is the
// model's rule (transcript/wrap.h); the shell only says how wide a run of text is. Lines are
// measured when a row of theirs is asked for, when the view shows them, or when the window is
// idle, never as they are added; until then each counts as one row, which is what a scroll bar
// shows meanwhile.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "transcript/row_measure.h"
#include "transcript/sparse_sum.h"
#include "transcript/text.h"

class TRowIndex {
public:
    // Lines added to `text` since are counted, one row each until measured.
    void Follow(const TTranscriptText& text);
    // Records how many rows beyond its first `line` takes; once per line.
    void Record(size_t line, size_t extraRows);
    // Measures `line` if it is not measured yet.
    void Measure(const TTranscriptText& text, size_t line, const IRowMeasure& measure);
    // Measures up to `count` lines not measured yet, from the first; true while any are left.
    bool MeasureSome(const TTranscriptText& text, const IRowMeasure& measure, size_t count);
    // Forgets every line's rows: the font or the width has changed.
    void Clear();
    bool Measured(size_t line) const { return line < measured_.size() && measured_[line]; }
    bool Complete(const TTranscriptText& text) const { return measuredCount_ == text.LineCount(); }

    // Lines not yet measured count as one row each.
    size_t RowStart(size_t line) const;
    size_t RowCount(const TTranscriptText& text) const { return RowStart(text.LineCount()); }
    // The line that holds `row`, of `lines`; rows past the end belong to the last line.
    size_t LineAtRow(size_t row, size_t lines) const;

private:
    // Extra rows, summed over lines in a Fenwick tree: any line's count can be set in any
    // order, as the lines in view are measured before those above them.
    std::vector<uint32_t> tree_;  // tree_[i - 1] covers lines (i - lowbit(i), i]
    std::vector<bool> measured_;
    size_t measuredCount_ = 0;
    size_t firstUnmeasured_ = 0;
};
