#pragma once
// The Windows window's measure of the transcript's rows: GDI text extents in the view's font,
// rows broken after the last space that fits, or anywhere in a word longer than a row. A tab
// is measured and drawn as a space, so that measuring and drawing agree. GDI does not kern, so
// printable ASCII, which the records are, is measured from a table of advances taken once:
// under Wine each extent call costs tens of microseconds.

#include <windows.h>

#include <string>

#include "transcript/rows.h"

class TGdiRowMeasure : public IRowMeasure {
public:
    TGdiRowMeasure();
    ~TGdiRowMeasure() override;
    TGdiRowMeasure(const TGdiRowMeasure&) = delete;
    TGdiRowMeasure& operator=(const TGdiRowMeasure&) = delete;

    // True if the font or the width has changed.
    bool Reset(HFONT font, int width);
    int RowHeight() const { return rowHeight_; }

    void RowBreaks(std::string_view bytes, std::u16string_view shown,
                   std::vector<size_t>& breaks) const override;
    double X(std::u16string_view shown, const TRowSpan& row, size_t offset) const override;
    size_t OffsetAt(std::u16string_view shown, const TRowSpan& row, double x) const override;

    // A row's characters as drawn.
    static std::wstring Drawn(std::u16string_view shown, size_t begin, size_t end);
    // The width of `count` characters from `begin`.
    int Extent(std::u16string_view shown, size_t begin, size_t count) const;

private:
    // How many characters from `begin` fit the width; at least one.
    size_t Fitting(std::u16string_view shown, size_t begin) const;
    bool Plain(std::u16string_view shown, size_t begin, size_t end) const;
    int Advance(char16_t c) const { return advance_[c == u'\t' ? ' ' : c]; }

    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    int width_ = -1;
    int rowHeight_ = 1;
    int widest_ = 1;         // of any character, for the quick look at a line that clearly fits
    int narrowest_ = 1;      // of the printable ASCII characters, to bound each extent's length
    int advance_[128] = {};  // of the printable ASCII characters, 0 when unknown
};
