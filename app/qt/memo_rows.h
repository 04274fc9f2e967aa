#pragma once
// The Qt window's measure of the transcript's rows: Qt's own text layout at the view's font and
// width. A line of printable ASCII that clearly fits is counted as one row from cached advances;
// only the others are laid out.

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <array>
#include <memory>

#include "transcript/rows.h"

// Breaks one shown line into rows of at most `width` pixels, `pitch` pixels apart.
void LayOutRows(QTextLayout& layout, int width, int pitch);

QString ToQString(std::u16string_view text);

class TQtRowMeasure : public IRowMeasure {
public:
    // True if the font or the width has changed.
    bool Reset(const QFont& font, int width);
    int Width() const { return width_; }

    void RowBreaks(std::string_view bytes, std::u16string_view shown,
                   std::vector<size_t>& breaks) const override;
    double X(std::u16string_view shown, const TRowSpan& row, size_t offset) const override;
    size_t OffsetAt(std::u16string_view shown, const TRowSpan& row, double x) const override;

private:
    bool ClearlyFits(std::string_view bytes) const;
    // The rows of `shown`; the last one laid out is kept, as queries come line by line.
    const QTextLayout& Layout(std::u16string_view shown) const;

    QFont font_;
    int width_ = -1;
    std::array<qreal, 128> advance_{};  // of the printable ASCII characters
    qreal slack_ = 0;
    mutable std::unique_ptr<QTextLayout> layout_;
};
