#pragma once
// Where the transcript's lines wrap: the rows that each shown line takes at the view's width, so
// that the view can scroll by rows and reach every row of a line longer than itself.
// A line of printable ASCII that clearly fits is counted as one row from cached advances; only
// the others are laid out, so that adding a block of records stays cheap.

#include <QFont>
#include <QTextLayout>
#include <array>
#include <cstddef>
#include <string_view>

#include "app/qt/sparse_sum.h"
#include "app/qt/transcript_text.h"

// Breaks one shown line into rows of at most `width` pixels, `pitch` pixels apart.
void LayOutRows(QTextLayout& layout, int width, int pitch);

class TRowIndex {
public:
    // Measures every line again if the font or the width has changed; true if they had.
    bool Reset(const QFont& font, int width, const TTranscriptText& text);
    // Measures the lines added since the last call.
    void Extend(const TTranscriptText& text);
    void Clear();

    size_t RowStart(size_t line) const { return line + extra_.Before(line); }
    size_t RowCount() const { return measured_ + extra_.Total(); }
    // The line that holds `row`; rows past the end belong to the last line.
    size_t LineAtRow(size_t row) const;
    int Width() const { return width_; }

private:
    size_t RowsOf(std::string_view line) const;

    QFont font_;
    int width_ = -1;
    std::array<qreal, 128> advance_{};  // of the printable ASCII characters
    qreal slack_ = 0;
    TSparseSum extra_;  // rows beyond the first, per line
    size_t measured_ = 0;
};
