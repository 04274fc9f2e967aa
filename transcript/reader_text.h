#pragma once
// The transcript as a screen reader reads it, one scheme for every reader object of a desktop:
// the shown lines, each ended by the line end of the desktop's own text boxes, and offsets that
// count UTF-16 units of that text. On Windows the line end is CR LF, as WM_GETTEXT, the MSAA
// value, "Copy all" and "Save" have it, so a UI Automation offset is a WM_GETTEXT offset; under
// AT-SPI it is '\n', as Qt's text boxes give it. A CR LF reads as one character, and an offset
// between its CR and its LF means the CR.
//
// A reader's word is a word of the double click (transcript/words.h) with the marks and spaces
// after it, up to the next word, as a reader moving by words stops at each word's start: "$GPRMC,"
// "123519," "A," "4807.038," "N". What comes before a line's first word belongs to that word;
// the line end belongs to the line's last word; a line without words is one word.

#include <cstddef>
#include <optional>
#include <string>

#include "transcript/transcript.h"

enum class TLineEnd { CrLf, Lf };

class TReaderText {
public:
    // The model must outlive this.
    TReaderText(const TTranscript& model, TLineEnd lineEnd) : model_(model), lineEnd_(lineEnd) {}

    size_t Length() const;
    size_t OffsetOf(size_t position) const;
    // The position at `offset`: between a CR and its LF, the line end's.
    size_t PositionAt(size_t offset) const;
    std::u16string Text(size_t from, size_t to) const;

    // The caret and the selection, in offsets.
    size_t Caret() const { return OffsetOf(model_.Position()); }
    size_t SelectionStart() const { return OffsetOf(model_.SelectionStart()); }
    size_t SelectionEnd() const { return OffsetOf(model_.SelectionEnd()); }

    // What a reader reads at, before and after `offset`, in offsets.
    TRange Piece(size_t offset, TPiece piece) const;
    std::optional<TRange> PieceBefore(size_t offset, TPiece piece) const;
    std::optional<TRange> PieceAfter(size_t offset, TPiece piece) const;

    // The reader's word that holds `position`, in positions.
    TRange WordAt(size_t position) const;

private:
    bool CrLf() const { return lineEnd_ == TLineEnd::CrLf; }
    TRange Offsets(TRange positions) const;

    const TTranscript& model_;
    TLineEnd lineEnd_;
};
