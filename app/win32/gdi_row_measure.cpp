#include "app/win32/gdi_row_measure.h"

#include <algorithm>

TGdiRowMeasure::TGdiRowMeasure() : dc_(CreateCompatibleDC(nullptr)) {}

TGdiRowMeasure::~TGdiRowMeasure() {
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
    if (!oldFont_) {
        oldFont_ = old;
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    rowHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    INT widths[0x7F - 0x20];
    std::fill(std::begin(advance_), std::end(advance_), 0);
    if (GetCharWidth32W(dc_, 0x20, 0x7E, widths)) {
        std::copy(std::begin(widths), std::end(widths), advance_ + 0x20);
    }
    return true;
}

bool TGdiRowMeasure::Plain(std::u16string_view run) const {
    for (const char16_t c : run) {
        if (c < 0x20 || c >= 0x7F || advance_[c] == 0) {
            return false;
        }
    }
    return true;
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
