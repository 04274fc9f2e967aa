#pragma once
// The word rule, written once for a double click and for a screen reader's words: letters,
// digits, '_' and every character past ASCII but the no-break and ideographic spaces and the
// replacement character make words; a full stop between two of them, the decimal point of
// 52.37021 or 4807.038, joins them into one. Spaces and tabs make runs of their own; any other
// mark (",", "$", "/", ":", a full stop anywhere else) stands alone.

#include <cstddef>
#include <string>

enum class TRunKind { Mark, Word, Space };

// What kind of run the character at `at` of a shown line belongs to.
TRunKind RunKindAt(const std::u16string& line, size_t at);
