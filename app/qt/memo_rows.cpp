#include "app/qt/memo_rows.h"

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

bool TQtRowMeasure::Reset(const QFont& font, int width) {
    if (width == width_ && font == asked_) {
        return false;
    }
    asked_ = font;
    font_ = font;
    font_.setKerning(false);
    width_ = width;
    metrics_.emplace(font_);
    for (int c = 0x20; c < 0x7F; ++c) {
        advance_[c] = metrics_->horizontalAdvance(QChar(c));
    }
    return true;
}

double TQtRowMeasure::Width(std::u16string_view run) const {
    qreal width = 0;
    for (char16_t c : run) {
        if (c < 0x20 || c >= 0x7F) {
            return metrics_->horizontalAdvance(ToQString(run));
        }
        width += advance_[c];
    }
    return width;
}
