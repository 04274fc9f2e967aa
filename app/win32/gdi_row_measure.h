#pragma once
// The Windows window's measure of a run of the transcript: its GDI text extent in the view's
// font, and the run drawn. GDI does not kern, so printable ASCII, which the records are, is
// summed from a table of advances taken once, and drawn from glyphs looked up once at those
// advances: under Wine each extent call costs tens of microseconds, and drawing text looked up
// every character's glyph and advance again.

#include <windows.h>

#include <string>

#include "transcript/row_measure.h"

class TGdiRowMeasure : public IRowMeasure {
public:
    TGdiRowMeasure();
    ~TGdiRowMeasure() override;
    TGdiRowMeasure(const TGdiRowMeasure&) = delete;
    TGdiRowMeasure& operator=(const TGdiRowMeasure&) = delete;

    // True if the font or the width has changed.
    bool Reset(HFONT font, int width);
    int RowHeight() const { return rowHeight_; }

    double Width(std::u16string_view run) const override { return Extent(run); }
    double RowWidth() const override { return width_; }
    int Extent(std::u16string_view run) const;
    // ExtTextOutW of `run` in `dc`, which has the measured font selected.
    void Draw(HDC dc, int x, int y, UINT options, const RECT* box, std::u16string_view run) const;

private:
    bool Plain(std::u16string_view run) const;

    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    int width_ = -1;
    int rowHeight_ = 1;
    int advance_[128] = {};  // of the printable ASCII characters, 0 when unknown
    WORD glyph_[128] = {};   // their glyphs, 0xFFFF when the font has none
};
