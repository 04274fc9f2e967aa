#pragma once
// Where the transcript's lines wrap, from a measuring callback the shell gives: the rows that
// each shown line takes at the view's width, so that a view can scroll by rows and reach every
// row of a line longer than itself. Lines are measured when a row is asked for, never as they
// are added; until then each counts as one row, which is what a scroll bar may show meanwhile.

#include <cstddef>
#include <string_view>
#include <vector>

#include "transcript/sparse_sum.h"
#include "transcript/text.h"

// One row of one line: its place in the line's shown text, [begin, end), without the '\n'.
struct TRowSpan {
    size_t line = 0;
    size_t row = 0;  // within the line
    size_t begin = 0;
    size_t end = 0;
    bool last = true;  // the line's last row
};

// The shell's measure, at its font and width.
class IRowMeasure {
public:
    virtual ~IRowMeasure() = default;
    // Appends where the second and later rows of `shown` begin; nothing when it fits one row.
    // `bytes` is the same line as stored, for a quick look at plain text.
    virtual void RowBreaks(std::string_view bytes, std::u16string_view shown,
                           std::vector<size_t>& breaks) const = 0;
    // How far from the row's left edge `offset` of `shown` sits, in the shell's units.
    virtual double X(std::u16string_view shown, const TRowSpan& row, size_t offset) const = 0;
    // The offset in [row.begin, row.end] nearest to `x`.
    virtual size_t OffsetAt(std::u16string_view shown, const TRowSpan& row, double x) const = 0;
};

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
