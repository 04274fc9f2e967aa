#pragma once
// Where a shown line wraps into rows, and where a place in a row sits across it, from nothing
// but the width of a run of text: the shell measures, the rule is the model's, so the same text
// wraps at the same places on every desktop given the same widths. A row breaks after the last
// space or tab that fits; one space just past the width may hang over it; a word longer than a
// row breaks anywhere, never between the halves of a surrogate pair. A tab is measured and
// drawn as a space.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/row_measure.h"

// The line's text as it is measured and drawn: every tab as a space.
std::u16string DrawnText(std::u16string_view shown);

// Appends where the second and later rows of `drawn` begin; nothing when it fits one row.
void WrapRows(std::u16string_view drawn, const IRowMeasure& measure, std::vector<size_t>& breaks);

// How far from the row's left edge `offset` of `drawn` sits.
double XInRow(std::u16string_view drawn, const TRowSpan& row, size_t offset,
              const IRowMeasure& measure);

// The offset in [row.begin, row.end] whose edge is nearest to `x`.
size_t OffsetInRow(std::u16string_view drawn, const TRowSpan& row, double x,
                   const IRowMeasure& measure);
