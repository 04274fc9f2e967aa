#pragma once
// The Qt window's measure of a run of the transcript: its width in the view's font, and the run
// drawn. Printable ASCII, which the records are, is summed from advances taken once and drawn
// from glyphs looked up once, at those advances, without Qt's text layout; anything else is
// measured and drawn by Qt. The font has kerning off, so that a run drawn is as wide as its
// advances say.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <array>
#include <optional>

#include "transcript/row_measure.h"

QString ToQString(std::u16string_view text);

class TQtRowMeasure : public IRowMeasure {
public:
    // True if the font or the width has changed.
    bool Reset(const QFont& font, int width);
    // The font to draw the rows with.
    const QFont& Font() const { return font_; }

    double Width(std::u16string_view run) const override;
    double RowWidth() const override { return width_; }
    // Draws `run` with its left end at `baseline`, in the painter's pen.
    void Draw(QPainter& painter, QPointF baseline, std::u16string_view run) const;

private:
    bool Plain(std::u16string_view run) const;

    QFont font_;
    QFont asked_;
    int width_ = -1;
    std::optional<QFontMetricsF> metrics_;
    std::array<qreal, 128> advance_{};  // of the printable ASCII characters
    QRawFont raw_;
    std::array<quint32, 128> glyph_{};  // their glyphs in raw_, 0 when it has none
};
