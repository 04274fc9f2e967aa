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
    widest_ = std::max<int>(1, metrics.tmMaxCharWidth);
    INT widths[0x7F - 0x20];
    narrowest_ = 1;
    std::fill(std::begin(advance_), std::end(advance_), 0);
    if (GetCharWidth32W(dc_, 0x20, 0x7E, widths)) {
        narrowest_ = std::max(1, *std::min_element(std::begin(widths), std::end(widths)));
        std::copy(std::begin(widths), std::end(widths), advance_ + 0x20);
    }
    return true;
}

bool TGdiRowMeasure::Plain(std::u16string_view shown, size_t begin, size_t end) const {
    for (size_t at = begin; at < end; ++at) {
        const char16_t c = shown[at];
        if (c >= 0x7F || (c < 0x20 && c != u'\t') || advance_[c == u'\t' ? ' ' : c] == 0) {
            return false;
        }
    }
    return true;
}

std::wstring TGdiRowMeasure::Drawn(std::u16string_view shown, size_t begin, size_t end) {
    std::wstring text(shown.begin() + static_cast<std::ptrdiff_t>(begin),
                      shown.begin() + static_cast<std::ptrdiff_t>(end));
    std::replace(text.begin(), text.end(), L'\t', L' ');
    return text;
}

int TGdiRowMeasure::Extent(std::u16string_view shown, size_t begin, size_t count) const {
    if (Plain(shown, begin, begin + count)) {
        int width = 0;
        for (size_t at = begin; at < begin + count; ++at) width += Advance(shown[at]);
        return width;
    }
    const std::wstring text = Drawn(shown, begin, begin + count);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

size_t TGdiRowMeasure::Fitting(std::u16string_view shown, size_t begin) const {
    // No row holds more characters than the narrowest one fits.
    const size_t most =
        std::min(shown.size() - begin, static_cast<size_t>(width_ / narrowest_) + 2);
    // A row of a record is fitted from the table: an extent call for each row of a long line
    // made a paint of 2,000-byte lines cost 10 ms under Wine.
    if (Plain(shown, begin, begin + most)) {
        size_t fit = 0;
        for (int width = 0; fit < most; ++fit) {
            width += Advance(shown[begin + fit]);
            if (width > width_) {
                break;
            }
        }
        return std::max<size_t>(fit, 1);
    }
    const std::wstring text = Drawn(shown, begin, begin + most);
    INT fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc_, text.c_str(), static_cast<int>(text.size()), width_, &fit, nullptr,
                          &size);
    return std::max<size_t>(static_cast<size_t>(fit), 1);
}

void TGdiRowMeasure::RowBreaks(std::string_view, std::u16string_view shown,
                               std::vector<size_t>& breaks) const {
    if (shown.size() * static_cast<size_t>(widest_) <= static_cast<size_t>(width_)) {
        return;
    }
    for (size_t begin = 0;;) {
        const size_t fit = Fitting(shown, begin);
        if (fit >= shown.size() - begin) {
            return;
        }
        // A space just past the width may hang over it; a word too long breaks anywhere.
        size_t next = begin + fit;
        if (shown[next] == u' ') {
            ++next;
        } else {
            const size_t space = shown.substr(begin, fit).find_last_of(u" \t");
            if (space != std::u16string_view::npos && space > 0) {
                next = begin + space + 1;
            } else if (next - begin > 1 && shown[next - 1] >= 0xD800 && shown[next - 1] <= 0xDBFF) {
                --next;  // never between the halves of a pair
            }
        }
        if (next >= shown.size()) {
            return;
        }
        breaks.push_back(next);
        begin = next;
    }
}

double TGdiRowMeasure::X(std::u16string_view shown, const TRowSpan& row, size_t offset) const {
    return Extent(shown, row.begin, std::min(offset, row.end) - row.begin);
}

size_t TGdiRowMeasure::OffsetAt(std::u16string_view shown, const TRowSpan& row, double x) const {
    const std::wstring text = Drawn(shown, row.begin, row.end);
    if (text.empty() || x <= 0) {
        return row.begin;
    }
    if (Plain(shown, row.begin, row.end)) {
        int left = 0;
        for (size_t at = row.begin; at < row.end; ++at) {
            const int right = left + Advance(shown[at]);
            if (x < (left + right) / 2.0) {
                return at;
            }
            left = right;
        }
        return row.end;
    }
    std::vector<INT> ends(text.size());
    INT fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc_, text.c_str(), static_cast<int>(text.size()), INT_MAX, &fit,
                          ends.data(), &size);
    // The nearest edge between characters.
    int left = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (x < (left + ends[i]) / 2.0) {
            return row.begin + i;
        }
        left = ends[i];
    }
    return row.end;
}
