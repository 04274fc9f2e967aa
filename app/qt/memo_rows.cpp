#include "app/qt/memo_rows.h"

#include <QFontMetricsF>
#include <algorithm>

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

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

bool TQtRowMeasure::Reset(const QFont& font, int width) {
    if (width == width_ && font == font_)
        return false;
    font_ = font;
    width_ = width;
    layout_.reset();
    const QFontMetricsF metrics(font_);
    for (int c = 0x20; c < 0x7F; ++c) advance_[c] = metrics.horizontalAdvance(QChar(c));
    // Shaping may kern a pair closer or wider than the advances say; a line this far inside the
    // width fits whatever kerning does.
    slack_ = 2 * metrics.averageCharWidth();
    return true;
}

bool TQtRowMeasure::ClearlyFits(std::string_view bytes) const {
    qreal width = 0;
    for (char c : bytes) {
        if (c < 0x20 || c >= 0x7F)
            return false;
        width += advance_[static_cast<size_t>(c)];
    }
    return width + slack_ <= width_;
}

const QTextLayout& TQtRowMeasure::Layout(std::u16string_view shown) const {
    const QString text = ToQString(shown);
    if (!layout_ || layout_->text() != text) {
        layout_ = std::make_unique<QTextLayout>(text, font_);
        LayOutRows(*layout_, width_, 1);
    }
    return *layout_;
}

void TQtRowMeasure::RowBreaks(std::string_view bytes, std::u16string_view shown,
                              std::vector<size_t>& breaks) const {
    if (ClearlyFits(bytes))
        return;
    QTextLayout layout(ToQString(shown), font_);
    LayOutRows(layout, width_, 1);
    for (int row = 1; row < layout.lineCount(); ++row)
        breaks.push_back(static_cast<size_t>(layout.lineAt(row).textStart()));
}

double TQtRowMeasure::X(std::u16string_view shown, const TRowSpan& row, size_t offset) const {
    const QTextLayout& layout = Layout(shown);
    const int index = std::min(static_cast<int>(row.row), layout.lineCount() - 1);
    if (index < 0)
        return 0;
    return layout.lineAt(index).cursorToX(static_cast<int>(offset));
}

size_t TQtRowMeasure::OffsetAt(std::u16string_view shown, const TRowSpan& row, double x) const {
    const QTextLayout& layout = Layout(shown);
    const int index = std::min(static_cast<int>(row.row), layout.lineCount() - 1);
    if (index < 0)
        return row.begin;
    return static_cast<size_t>(std::max(0, layout.lineAt(index).xToCursor(x)));
}
