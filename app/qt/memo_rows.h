#pragma once
// The Qt window's measure of a run of the transcript: its width in the view's font. Printable
// ASCII, which the records are, is summed from advances taken once; anything else is measured
// by Qt. The font has kerning off, so that a run drawn is as wide as its advances say.

#include <QFont>
#include <QFontMetricsF>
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

private:
    QFont font_;
    QFont asked_;
    int width_ = -1;
    std::optional<QFontMetricsF> metrics_;
    std::array<qreal, 128> advance_{};  // of the printable ASCII characters
};
