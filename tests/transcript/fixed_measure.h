#pragma once
// A stand-in for a window's measure: every unit one column wide, rows of `width` columns,
// broken after the last space that fits, or anywhere in a word longer than a row.

#include <algorithm>
#include <cmath>

#include "transcript/transcript.h"
#include "transcript/utf8_or_latin1.h"

class TFixedMeasure : public IRowMeasure {
public:
    explicit TFixedMeasure(size_t width) : width_(width) {}
    mutable size_t linesMeasured = 0;

    void RowBreaks(std::string_view, std::u16string_view shown,
                   std::vector<size_t>& breaks) const override {
        ++linesMeasured;
        for (size_t begin = 0; shown.size() - begin > width_;) {
            const size_t space = shown.substr(begin, width_).find_last_of(u' ');
            begin = space == std::u16string_view::npos ? begin + width_ : begin + space + 1;
            breaks.push_back(begin);
        }
    }
    double X(std::u16string_view, const TRowSpan& row, size_t offset) const override {
        return static_cast<double>(offset - row.begin);
    }
    size_t OffsetAt(std::u16string_view, const TRowSpan& row, double x) const override {
        const double column = std::max(0.0, std::round(x));
        return std::min(row.begin + static_cast<size_t>(column), row.end);
    }

private:
    size_t width_;
};

// A transcript on the Linux decoder, ten columns wide.
struct TTestTranscript {
    TUtf8OrLatin1 decoder;
    TFixedMeasure measure{10};
    TTranscript t{decoder, measure};
};
