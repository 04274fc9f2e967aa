/*
 * Measures and draws runs of text through a memory device context that keeps the measured font
 * selected. Reset fills a table of advances and one of glyph indexes, and Plain decides for each
 * run whether both tables can serve it; Extent and Draw then use them or else hand the text to
 * GDI. As both ask Plain, a run is drawn with the advances it was measured with.
 */
#include "app/win32/gdi_row_measure.h"

#include <algorithm>
#include <vector>

TGdiRowMeasure::TGdiRowMeasure() : dc_(CreateCompatibleDC(nullptr)) {}

TGdiRowMeasure::~TGdiRowMeasure() {
    // The context's first font goes back in, so that the caller's font is no longer selected when
    // the context is deleted.
    if (oldFont_) {
        SelectObject(dc_, oldFont_);
    }
    DeleteDC(dc_);
}

bool TGdiRowMeasure::Reset(HFONT font, int width) {
    if (!font) {
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    if (font == font_ && width == width_) {
        return false;
    }
    font_ = font;
    width_ = std::max(width, 1);
    const HGDIOBJ old = SelectObject(dc_, font_);
    // Only the first font is kept: later calls get back the font measured before, which is not the
    // one to restore.
    if (!oldFont_) {
        oldFont_ = old;
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    rowHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    // 95 widths, for 0x20 to 0x7E, go in at offset 0x20, so that a character code is its own
    // index. If the call fails the advances stay 0 and Plain refuses each character.
    INT widths[0x7F - 0x20];
    std::fill(std::begin(advance_), std::end(advance_), 0);
    if (GetCharWidth32W(dc_, 0x20, 0x7E, widths)) {
        std::copy(std::begin(widths), std::end(widths), advance_ + 0x20);
    }
    wchar_t printable[0x7F - 0x20];
    for (int c = 0x20; c < 0x7F; ++c) {
        printable[c - 0x20] = static_cast<wchar_t>(c);
    }
    std::fill(std::begin(glyph_), std::end(glyph_), 0xFFFF);
    if (GetGlyphIndicesW(dc_, printable, 0x7F - 0x20, glyph_ + 0x20, GGI_MARK_NONEXISTING_GLYPHS) ==
        GDI_ERROR) {
        std::fill(std::begin(glyph_), std::end(glyph_), 0xFFFF);
    }
    return true;
}

bool TGdiRowMeasure::Plain(std::u16string_view run) const {
    for (const char16_t c : run) {
        if (c < 0x20 || c >= 0x7F || advance_[c] == 0 || glyph_[c] == 0xFFFF) {
            return false;
        }
    }
    return true;
}

void TGdiRowMeasure::Draw(HDC dc, int x, int y, UINT options, const RECT* box,
                          std::u16string_view run) const {
    const UINT count = static_cast<UINT>(run.size());
    if (!Plain(run)) {
        const std::wstring text(run.begin(), run.end());
        ExtTextOutW(dc, x, y, options, box, text.c_str(), count, nullptr);
        return;
    }
    std::vector<WORD> glyphs;
    std::vector<INT> advances;
    glyphs.reserve(run.size());
    advances.reserve(run.size());
    for (const char16_t c : run) {
        glyphs.push_back(glyph_[c]);
        advances.push_back(advance_[c]);
    }
    ExtTextOutW(dc, x, y, options | ETO_GLYPH_INDEX, box,
                reinterpret_cast<const wchar_t*>(glyphs.data()), count, advances.data());
}

int TGdiRowMeasure::Extent(std::u16string_view run) const {
    if (Plain(run)) {
        int width = 0;
        for (const char16_t c : run) {
            width += advance_[c];
        }
        return width;
    }
    const std::wstring text(run.begin(), run.end());
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}
