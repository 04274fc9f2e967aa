#pragma once
// Where a view of the transcript begins, and what a point in it points at. The top row is kept
// on its line: a line above it measured later, at idle or for a screen reader's question, may
// take more rows than its estimate, and the view still begins at the text it showed, for its
// paint and for the points a reader asks about alike.

#include <cstddef>

class TTranscript;

class TViewTop {
public:
    // The model must outlive this.
    explicit TViewTop(const TTranscript& model) : model_(model) {}
    TViewTop(const TViewTop&) = delete;
    TViewTop& operator=(const TViewTop&) = delete;

    TViewTop& operator=(size_t row);
    // The row at the top now.
    size_t Row() const;
    operator size_t() const { return Row(); }

private:
    const TTranscript& model_;
    size_t line_ = 0;
    size_t intoLine_ = 0;
};

// The position under a point `rowsDown` rows below the top row of a view, `x` from the text's
// left edge. A point above the first row, in the view's margin, reads the top row: a point in
// the view never reads a row out of it.
size_t PositionInView(const TTranscript& model, size_t top, double rowsDown, double x);
