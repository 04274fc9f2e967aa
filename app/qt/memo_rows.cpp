#include "app/qt/memo_rows.h"

#include <QFontMetricsF>

#include "app/qt/readable_text.h"

void LayOutRows(QTextLayout& layout, int width, int pitch) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, qreal(row.lineNumber()) * pitch));
    }
    layout.endLayout();
}

bool TRowIndex::Reset(const QFont& font, int width, const TTranscriptText& text) {
    if (width == width_ && font == font_)
        return false;
    font_ = font;
    width_ = width;
    const QFontMetricsF metrics(font_);
    for (int c = 0x20; c < 0x7F; ++c) advance_[c] = metrics.horizontalAdvance(QChar(c));
    // Shaping may kern a pair closer or wider than the advances say; a line this far inside the
    // width fits whatever kerning does.
    slack_ = 2 * metrics.averageCharWidth();
    Clear();
    Extend(text);
    return true;
}

void TRowIndex::Extend(const TTranscriptText& text) {
    for (; measured_ < text.LineCount(); ++measured_) {
        extra_.Append(measured_, RowsOf(text.Line(measured_)) - 1);
    }
}

void TRowIndex::Clear() {
    extra_.Clear();
    measured_ = 0;
}

size_t TRowIndex::LineAtRow(size_t row) const {
    if (measured_ == 0)
        return 0;
    size_t low = 1, high = measured_;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (RowStart(mid) > row)
            high = mid;
        else
            low = mid + 1;
    }
    return low - 1;
}

size_t TRowIndex::RowsOf(std::string_view line) const {
    qreal width = 0;
    bool plain = true;
    for (char c : line) {
        if (c < 0x20 || c >= 0x7F) {
            plain = false;
            break;
        }
        width += advance_[static_cast<size_t>(c)];
    }
    if (plain && width + slack_ <= width_)
        return 1;
    QTextLayout layout(ReadableText(line), font_);
    LayOutRows(layout, width_, 1);
    return std::max(layout.lineCount(), 1);
}
