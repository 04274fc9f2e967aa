/*
 * Converts between the model's positions, where a line end is one unit, and reader offsets, where
 * it may be two. Queries by piece turn an offset into a position, ask the model or WordAt for a
 * range, and turn that range back into offsets. With TLineEnd::Lf the two counts agree and the
 * conversions change nothing within the text.
 */
#include "transcript/reader_text.h"

#include <algorithm>
#include <vector>

#include "transcript/line_search.h"
#include "transcript/words.h"

size_t TReaderText::Length() const {
    return model_.Length() + (CrLf() ? model_.Text().LineCount() : 0);
}

// Every line before the position's adds its CR.
size_t TReaderText::OffsetOf(size_t position) const {
    // LineAt gives the last line for a position past the text, which would miss that line's own
    // CR, so the end is answered first.
    if (position >= model_.Length()) {
        return Length();
    }
    return position + (CrLf() ? model_.Text().LineAt(position) : 0);
}

size_t TReaderText::PositionAt(size_t offset) const {
    if (offset >= Length()) {
        return model_.Length();
    }
    if (!CrLf()) {
        return offset;
    }
    const TTranscriptText& text = model_.Text();
    const size_t line = LineHolding(offset, text.LineCount(),
                                    [&text](size_t at) { return text.LineStart(at) + at; });
    return std::min(offset - line, text.LineEnd(line));
}

std::u16string TReaderText::Text(size_t from, size_t to) const {
    to = std::min(to, Length());
    if (from >= to) {
        return {};
    }
    if (!CrLf()) {
        return model_.Shown(from, to);
    }
    const size_t first = PositionAt(from);
    // One past the position that holds the last unit asked for.
    const size_t last = PositionAt(to - 1) + 1;
    const std::u16string shown = model_.Shown(first, last);
    std::u16string text;
    text.reserve(shown.size() + shown.size() / 32 + 1);
    for (const char16_t c : shown) {
        if (c == u'\n') {
            text += u'\r';
        }
        text += c;
    }
    // If `from` is an LF, `first` is that line end, and the CR written before it is cut off here.
    return text.substr(from - OffsetOf(first), to - from);
}

TRange TReaderText::Offsets(TRange positions) const {
    return {OffsetOf(positions.first), OffsetOf(positions.second)};
}

TRange TReaderText::WordAt(size_t position) const {
    const size_t length = model_.Length();
    if (position >= length) {
        return {length, length};
    }
    const TTranscriptText& text = model_.Text();
    const size_t line = text.LineAt(position);
    const size_t start = text.LineStart(line);
    const std::u16string shown = text.ShownLine(line);
    // Where each word after the line's first begins.
    std::vector<size_t> bounds{0};
    bool seenWord = false;
    for (size_t at = 0; at < shown.size(); ++at) {
        const bool word = RunKindAt(shown, at) == TRunKind::Word;
        if (word && at > 0 && seenWord && RunKindAt(shown, at - 1) != TRunKind::Word) {
            bounds.push_back(at);
        }
        seenWord = seenWord || word;
    }
    // An offset is at most shown.size(), the line end, so upper_bound finds a larger bound. In
    // "$GPRMC,123519,A" the bounds are 0, 7, 14 and 16, and offset 9 gives [7, 14).
    bounds.push_back(shown.size() + 1);  // with the line end
    const size_t offset = position - start;
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), offset);
    return {start + *(next - 1), start + *next};
}

TRange TReaderText::Piece(size_t offset, TPiece piece) const {
    const size_t position = PositionAt(offset);
    if (piece == TPiece::Word) {
        return Offsets(WordAt(position));
    }
    return Offsets(model_.Piece(position, piece));
}

std::optional<TRange> TReaderText::PieceBefore(size_t offset, TPiece piece) const {
    const size_t here = Piece(offset, piece).first;
    if (here == 0 || piece == TPiece::All) {
        return std::nullopt;
    }
    // The unit before `here` lies in the previous piece; if it is an LF, PositionAt takes it as
    // the line end.
    return Piece(here - 1, piece);
}

std::optional<TRange> TReaderText::PieceAfter(size_t offset, TPiece piece) const {
    const size_t next = Piece(offset, piece).second;
    if (next >= Length() || piece == TPiece::All) {
        return std::nullopt;
    }
    return Piece(next, piece);
}
