/*
 * Keeps sums of extra rows, so that a line's first row and the line at a row are found without
 * walking the lines. Follow must have seen a line before Record accepts it. Record then counts it
 * once until Clear, and Measure supplies the number by wrapping the line.
 */
#include "transcript/rows.h"

#include "transcript/line_search.h"
#include "transcript/wrap.h"

namespace {

size_t LowBit(size_t i) {
    return i & (~i + 1);
}

}  // namespace

void TRowIndex::Follow(const TTranscriptText& text) {
    for (size_t i = tree_.size() + 1; i <= text.LineCount(); ++i) {
        // The new line counts nothing extra; its node covers the lines before it in its span.
        const size_t low = i - LowBit(i);
        tree_.push_back(static_cast<uint32_t>(RowStart(i - 1) - (i - 1) - (RowStart(low) - low)));
        measured_.push_back(false);
    }
}

void TRowIndex::Record(size_t line, size_t extraRows) {
    if (line >= measured_.size() || measured_[line]) {
        return;
    }
    measured_[line] = true;
    ++measuredCount_;
    for (size_t i = line + 1; i <= tree_.size() && extraRows > 0; i += LowBit(i)) {
        tree_[i - 1] += static_cast<uint32_t>(extraRows);
    }
}

void TRowIndex::Measure(const TTranscriptText& text, size_t line, const IRowMeasure& measure) {
    Follow(text);
    if (line >= measured_.size() || measured_[line]) {
        return;
    }
    std::vector<size_t> breaks;
    WrapRows(DrawnText(text.ShownLine(line)), measure, breaks);
    Record(line, breaks.size());
}

bool TRowIndex::MeasureSome(const TTranscriptText& text, const IRowMeasure& measure, size_t count) {
    Follow(text);
    // Lines measured out of turn are passed over without using up `count`.
    for (; firstUnmeasured_ < measured_.size() && count > 0; ++firstUnmeasured_) {
        if (!measured_[firstUnmeasured_]) {
            Measure(text, firstUnmeasured_, measure);
            --count;
        }
    }
    while (firstUnmeasured_ < measured_.size() && measured_[firstUnmeasured_]) {
        ++firstUnmeasured_;
    }
    return !Complete(text);
}

void TRowIndex::Clear() {
    const size_t lines = tree_.size();
    // Zero nodes are a valid tree of lines with one row each, so the lines need not be followed
    // again.
    tree_.assign(lines, 0);
    measured_.assign(lines, false);
    measuredCount_ = 0;
    firstUnmeasured_ = 0;
}

size_t TRowIndex::RowStart(size_t line) const {
    size_t extra = 0;
    for (size_t i = std::min(line, tree_.size()); i > 0; i -= LowBit(i)) {
        extra += tree_[i - 1];
    }
    return line + extra;
}

size_t TRowIndex::LineAtRow(size_t row, size_t lines) const {
    return LineHolding(row, lines, [this](size_t line) { return RowStart(line); });
}
