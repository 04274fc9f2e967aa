#include "transcript/rows.h"

#include "transcript/line_search.h"
#include "transcript/wrap.h"

void TRowIndex::Extend(const TTranscriptText& text, const IRowMeasure& measure) {
    std::vector<size_t> breaks;
    for (; measured_ < text.LineCount(); ++measured_) {
        breaks.clear();
        WrapRows(DrawnText(text.ShownLine(measured_)), measure, breaks);
        extra_.Append(measured_, breaks.size());
    }
}

void TRowIndex::Clear() {
    extra_.Clear();
    measured_ = 0;
}

size_t TRowIndex::RowStart(size_t line) const {
    if (line <= measured_)
        return line + extra_.Before(line);
    return line + extra_.Total();
}

size_t TRowIndex::LineAtRow(size_t row, size_t lines) const {
    return LineHolding(row, lines, [this](size_t line) { return RowStart(line); });
}
