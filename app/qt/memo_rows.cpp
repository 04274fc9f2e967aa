/*
 * Measures and draws runs of text from tables that Reset fills for one font. Reset must come
 * before Width and Draw, as the metrics and glyphs do not exist until then.
 */
#include "app/qt/memo_rows.h"

#include <QGlyphRun>

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

bool TQtRowMeasure::Reset(const QFont& font, int width) {
    // Compared with the font as asked for, not with font_, whose kerning is switched off: that
    // would differ from a kerned request each time and rebuild the tables.
    if (width == width_ && font == asked_) {
        return false;
    }
    asked_ = font;
    font_ = font;
    font_.setKerning(false);
    width_ = width;
    metrics_.emplace(font_);
    raw_ = QRawFont::fromFont(font_);
    for (int c = 0x20; c < 0x7F; ++c) {
        advance_[c] = metrics_->horizontalAdvance(QChar(c));
        // Glyph 0 stands for none, and makes Plain send the run to Qt's text drawing.
        glyph_[c] = raw_.isValid() ? raw_.glyphIndexesForString(QString(QChar(c))).value(0) : 0;
    }
    return true;
}

bool TQtRowMeasure::Plain(std::u16string_view run) const {
    for (char16_t c : run) {
        if (c < 0x20 || c >= 0x7F || glyph_[c] == 0) {
            return false;
        }
    }
    return true;
}

// Shaping a row took longer than the rest of its paint; an ASCII row needs none.
void TQtRowMeasure::Draw(QPainter& painter, QPointF baseline, std::u16string_view run) const {
    if (run.empty()) {
        return;
    }
    if (!Plain(run)) {
        // Uses the painter's own font, so the caller has to set Font() on it.
        painter.drawText(baseline, ToQString(run));
        return;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(run.size()));
    positions.reserve(static_cast<qsizetype>(run.size()));
    qreal x = 0;
    for (char16_t c : run) {
        glyphs.push_back(glyph_[c]);
        positions.push_back(QPointF(x, 0));
        // Advances of 7, 8 and 7 put the glyphs at 0, 7 and 15.
        x += advance_[c];
    }
    QGlyphRun glyphRun;
    glyphRun.setRawFont(raw_);
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(positions);
    painter.drawGlyphRun(baseline, glyphRun);
}

double TQtRowMeasure::Width(std::u16string_view run) const {
    qreal width = 0;
    for (char16_t c : run) {
        if (c < 0x20 || c >= 0x7F) {
            // One character outside printable ASCII discards the sum so far, and Qt measures the
            // whole run.
            return metrics_->horizontalAdvance(ToQString(run));
        }
        width += advance_[c];
    }
    return width;
}
