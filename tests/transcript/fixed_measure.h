#pragma once
// A stand-in for a window's measure: every unit one column wide, or as wide as `wide` says for
// the characters it names, and rows of `width` columns. Where rows break is the model's own.

#include <map>

#include "transcript/transcript.h"
#include "transcript/utf8_or_latin1.h"

class TFixedMeasure : public IRowMeasure {
public:
    explicit TFixedMeasure(double width, std::map<char16_t, double> wide = {})
        : width_(width), wide_(std::move(wide)) {}
    mutable size_t runsMeasured = 0;

    double Width(std::u16string_view run) const override {
        ++runsMeasured;
        double width = 0;
        for (char16_t c : run) {
            const auto known = wide_.find(c);
            width += known == wide_.end() ? 1 : known->second;
        }
        return width;
    }
    double RowWidth() const override { return width_; }

private:
    double width_;
    std::map<char16_t, double> wide_;
};

// A transcript on the Linux decoder, ten columns wide.
struct TTestTranscript {
    TUtf8OrLatin1 decoder;
    TFixedMeasure measure{10};
    TTranscript t{decoder, measure};
};
