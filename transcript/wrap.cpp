#include "transcript/wrap.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

double RunWidth(std::u16string_view drawn, size_t begin, size_t count, const IRowMeasure& measure) {
    return count == 0 ? 0 : measure.Width(drawn.substr(begin, count));
}

// How many units from `begin` fit the row, at least one. Rows are short beside a long line, so
// the search doubles from a short run before it halves, and measures no run much longer than
// the row.
size_t Fitting(std::u16string_view drawn, size_t begin, const IRowMeasure& measure) {
    const double width = measure.RowWidth();
    const size_t remaining = drawn.size() - begin;
    size_t fits = 0, tooLong = 0;
    for (size_t n = std::min<size_t>(remaining, 32);; n = std::min(remaining, n * 2)) {
        if (RunWidth(drawn, begin, n, measure) > width) {
            tooLong = n;
            break;
        }
        fits = n;
        if (n == remaining) {
            return n;
        }
    }
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        (RunWidth(drawn, begin, mid, measure) <= width ? fits : tooLong) = mid;
    }
    return std::max<size_t>(fits, 1);
}

// Where the row that starts at `begin` and holds `fit` units ends.
size_t RowEnd(std::u16string_view drawn, size_t begin, size_t fit) {
    size_t next = begin + fit;
    if (drawn[next] == u' ') {
        return next + 1;
    }
    const size_t space = drawn.substr(begin, fit).find_last_of(u' ');
    if (space != std::u16string_view::npos && space > 0) {
        return begin + space + 1;
    }
    if (next - begin > 1 && IsHighSurrogate(drawn[next - 1])) {
        --next;
    }
    return next;
}

}  // namespace

std::u16string DrawnText(std::u16string_view shown) {
    std::u16string drawn(shown);
    std::replace(drawn.begin(), drawn.end(), u'\t', u' ');
    return drawn;
}

void WrapRows(std::u16string_view drawn, const IRowMeasure& measure, std::vector<size_t>& breaks) {
    for (size_t begin = 0; begin < drawn.size();) {
        const size_t fit = Fitting(drawn, begin, measure);
        if (fit >= drawn.size() - begin) {
            return;
        }
        const size_t next = RowEnd(drawn, begin, fit);
        if (next >= drawn.size()) {
            return;
        }
        breaks.push_back(next);
        begin = next;
    }
}

double XInRow(std::u16string_view drawn, const TRowSpan& row, size_t offset,
              const IRowMeasure& measure) {
    offset = std::clamp(offset, row.begin, row.end);
    return RunWidth(drawn, row.begin, offset - row.begin, measure);
}

size_t OffsetInRow(std::u16string_view drawn, const TRowSpan& row, double x,
                   const IRowMeasure& measure) {
    if (x <= 0 || row.end <= row.begin) {
        return row.begin;
    }
    // The first offset whose edge lies past the middle of the unit before it.
    const auto beyond = [&](size_t offset) {
        const double left = XInRow(drawn, row, offset - 1, measure);
        const double right = XInRow(drawn, row, offset, measure);
        return x < (left + right) / 2;
    };
    size_t low = row.begin + 1, high = row.end + 1;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (beyond(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    size_t offset = low - 1;
    if (offset > row.begin && offset < row.end && IsHighSurrogate(drawn[offset - 1])) {
        --offset;
    }
    return offset;
}
