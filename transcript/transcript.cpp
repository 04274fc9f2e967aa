/*
 * Ties the text, its row index and the selection together for a view. Added lines go to text_, and
 * the view is told their range at once or when held lines are released. Row queries bring rows_ up
 * to date with Follow, and those that need a row's extent wrap its line and record the count, so
 * row numbers can change as more lines are measured. Moves and clicks work out a position from
 * these queries and end in Select, which clamps and stores both ends.
 */
#include "transcript/transcript.h"

#include <tuple>

#include "transcript/words.h"
#include "transcript/wrap.h"

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

TTranscript::TTranscript(const ITextDecoder& decoder, const IRowMeasure& measure)
    : measure_(measure), text_(decoder) {}

void TTranscript::Add(std::string_view line) {
    // Held lines not yet released go out with this one as a single range, so the view hears of
    // them once and in order.
    const size_t from = heldFrom_.value_or(Length());
    heldFrom_.reset();
    text_.Add(line);
    Tell(from, TAddedWhen::Now);
}

void TTranscript::AddHeld(std::string_view line) {
    if (!heldFrom_) {
        heldFrom_ = Length();
    }
    text_.Add(line);
}

void TTranscript::ReleaseHeld() {
    if (heldFrom_) {
        const size_t from = *heldFrom_;
        // Cleared before the view is told, so that an Add made from within its callback starts a
        // fresh range.
        heldFrom_.reset();
        Tell(from, TAddedWhen::AfterRequest);
    }
}

void TTranscript::Tell(size_t from, TAddedWhen when) {
    if (view_) {
        view_->LinesAdded({from, Length()}, when);
    }
}

void TTranscript::Clear() {
    heldFrom_.reset();
    text_.Clear();
    rows_ = TRowIndex();
    // No line has this number, so the next RowBreaksOf wraps afresh instead of returning the
    // breaks of a line now gone.
    brokenLine_ = SIZE_MAX;
    anchor_ = position_ = 0;
    upstream_ = false;
    caretFollowsEnd_ = true;
}

size_t TTranscript::RowCount() const {
    rows_.Follow(text_);
    return rows_.RowCount(text_);
}

size_t TTranscript::RowStart(size_t line) const {
    rows_.Follow(text_);
    return rows_.RowStart(line);
}

size_t TTranscript::LineAtRow(size_t row) const {
    rows_.Follow(text_);
    return rows_.LineAtRow(row, text_.LineCount());
}

void TTranscript::MeasureRowsFrom(size_t row, size_t rows) const {
    size_t covered = 0;
    for (size_t line = LineAtRow(row); line < text_.LineCount() && covered < rows; ++line) {
        rows_.Measure(text_, line, measure_);
        // RowStart(line + 1) has grown by any extra rows just found, so a line of three rows adds
        // 3.
        covered += rows_.RowStart(line + 1) - rows_.RowStart(line);
    }
}

void TTranscript::MeasureLastRows(size_t rows) const {
    rows_.Follow(text_);
    size_t covered = 0;
    for (size_t line = text_.LineCount(); line > 0 && covered < rows; --line) {
        rows_.Measure(text_, line - 1, measure_);
        covered += rows_.RowStart(line) - rows_.RowStart(line - 1);
    }
}

std::vector<size_t> TTranscript::RowBreaksOf(size_t line, const std::u16string& shown) const {
    // Adding lines never alters this one, so its breaks stay good, and repeated queries on the
    // same line skip the wrapping.
    if (line == brokenLine_) {
        return brokenRows_;
    }
    // Holds the start of each row, the first at 0, so its size less one is the extra rows that the
    // index wants.
    std::vector<size_t> breaks{0};
    WrapRows(DrawnText(shown), measure_, breaks);
    rows_.Follow(text_);
    rows_.Record(line, breaks.size() - 1);
    brokenLine_ = line;
    brokenRows_ = breaks;
    return breaks;
}

TRowSpan TTranscript::SpanOf(size_t line, size_t row, const std::vector<size_t>& breaks,
                             size_t length) const {
    TRowSpan span;
    span.line = line;
    span.row = row;
    span.begin = breaks[row];
    // With breaks {0, 10, 20} and length 25, row 1 is [10, 20), and row 2 is [20, 25) and the
    // last.
    span.last = row + 1 >= breaks.size();
    span.end = span.last ? length : breaks[row + 1];
    return span;
}

TRowSpan TTranscript::RowOf(size_t position, bool upstream) const {
    if (text_.LineCount() == 0) {
        return {};
    }
    const size_t line = text_.LineAt(position);
    const std::u16string shown = text_.ShownLine(line);
    const std::vector<size_t> breaks = RowBreaksOf(line, shown);
    // The end of the text lies one past the last line's '\n'; it is held to that line's end and so
    // falls on its last row.
    const size_t offset = std::min(position - text_.LineStart(line), shown.size());
    size_t row = static_cast<size_t>(std::upper_bound(breaks.begin(), breaks.end(), offset) -
                                     breaks.begin()) -
                 1;
    // An offset at a break is both the end of one row and the start of the next. With breaks {0,
    // 10}, offset 10 is row 1, or row 0 when upstream.
    if (upstream && row > 0 && breaks[row] == offset) {
        --row;
    }
    return SpanOf(line, row, breaks, shown.size());
}

size_t TTranscript::RowNumberOf(size_t position, bool upstream) const {
    const TRowSpan span = RowOf(position, upstream);
    return RowStart(span.line) + span.row;
}

TRowSpan TTranscript::Row(size_t row) const {
    if (text_.LineCount() == 0) {
        return {};
    }
    // RowCount() is at least 1 here, since there is a line. A line not yet measured counts as one
    // row, so landing on it gives its first.
    row = std::min(row, RowCount() - 1);
    const size_t line = LineAtRow(row);
    const std::u16string shown = text_.ShownLine(line);
    const std::vector<size_t> breaks = RowBreaksOf(line, shown);
    return SpanOf(line, std::min(row - RowStart(line), breaks.size() - 1), breaks, shown.size());
}

TRange TTranscript::RowBounds(size_t position) const {
    if (position >= Length()) {
        return {Length(), Length()};  // the empty row after the last line end
    }
    const TRowSpan span = RowOf(position);
    const size_t start = text_.LineStart(span.line);
    // The last row takes in the '\n', so the ranges of successive rows meet without a gap.
    return {start + span.begin, start + span.end + (span.last ? 1 : 0)};
}

size_t TTranscript::PositionAtRow(size_t row, double x) const {
    return PlaceAtRow(row, x).first;
}

std::pair<size_t, bool> TTranscript::PlaceAtRow(size_t row, double x) const {
    if (text_.LineCount() == 0) {
        return {0, false};
    }
    // Tested before Row, which would clamp to the last row instead of giving the end of the text.
    if (row >= RowCount()) {
        return {Length(), false};
    }
    const TRowSpan span = Row(row);
    const std::u16string drawn = DrawnText(text_.ShownLine(span.line));
    const size_t offset = OffsetInRow(drawn, span, x, measure_);
    // The flag says that the offset ends a wrapped row; without it RowOf would put the same
    // position on the next row.
    return {text_.LineStart(span.line) + offset, offset == span.end && !span.last};
}

double TTranscript::XOf(size_t position, bool upstream) const {
    if (text_.LineCount() == 0) {
        return 0;
    }
    const TRowSpan span = RowOf(position, upstream);
    const std::u16string drawn = DrawnText(text_.ShownLine(span.line));
    return XInRow(drawn, span, position - text_.LineStart(span.line), measure_);
}

bool TTranscript::Select(size_t anchor, size_t position, bool upstream) {
    const size_t oldStart = SelectionStart(), oldEnd = SelectionEnd();
    anchor_ = std::min(anchor, Length());
    position_ = std::min(position, Length());
    upstream_ = upstream;
    // True for a bare caret at the very end; a selection that reaches the end stays put when lines
    // come.
    caretFollowsEnd_ = anchor_ == position_ && position_ == Length();
    return SelectionStart() != oldStart || SelectionEnd() != oldEnd;
}

bool TTranscript::FollowEnd() {
    if (!caretFollowsEnd_ || position_ == Length()) {
        return false;
    }
    anchor_ = position_ = Length();
    upstream_ = false;
    return true;
}

// The free end keeps its place across the rows, and stays at the end of a row it ended.
std::pair<size_t, bool> TTranscript::RowsAway(long long rows) const {
    // Signed, so a page up near the top goes negative instead of wrapping: row 2 less 10 is -8,
    // which gives the text start.
    const long long row = static_cast<long long>(RowNumberOf(position_, upstream_)) + rows;
    if (row < 0) {
        return {0, false};
    }
    return PlaceAtRow(static_cast<size_t>(row), XOf(position_, upstream_));
}

bool TTranscript::Move(TMove move, size_t rowsInView) {
    const size_t at = position_;
    const auto page = static_cast<long long>(std::max<size_t>(rowsInView, 1));
    size_t to = at;
    bool upstream = false;
    switch (move) {
        case TMove::NextChar:
            to = std::min(at + 1, Length());
            // Steps over a surrogate pair whole: from 4, with a pair at 4 and 5, `to` is first 5,
            // the unit before it is a high surrogate, and `to` becomes 6.
            if (to < Length() && to > 0 && IsHighSurrogate(Shown(to - 1, to)[0])) {
                to = std::min(to + 1, Length());
            }
            break;
        case TMove::PreviousChar:
            to = at > 0 ? at - 1 : 0;
            if (to > 0 && IsHighSurrogate(Shown(to - 1, to)[0])) {
                --to;
            }
            break;
        case TMove::NextRow:
        case TMove::PreviousRow:
        case TMove::NextPage:
        case TMove::PreviousPage: {
            const long long rows = move == TMove::NextRow       ? 1
                                   : move == TMove::PreviousRow ? -1
                                   : move == TMove::NextPage    ? page
                                                                : -page;
            std::tie(to, upstream) = RowsAway(rows);
            break;
        }
        case TMove::RowStart:
            // At the end of the text the caret is on the empty row below the last line and stays
            // there; RowOf would answer with the last line's row.
            if (at < Length()) {
                const TRowSpan span = RowOf(at, upstream_);
                to = text_.LineStart(span.line) + span.begin;
            }
            break;
        case TMove::RowEnd:
            if (at < Length()) {
                const TRowSpan span = RowOf(at, upstream_);
                to = text_.LineStart(span.line) + span.end;
                // The end of a wrapped row is also the next row's start, and this keeps the caret
                // on the row it was on.
                upstream = !span.last;
            }
            break;
        case TMove::TextStart:
            to = 0;
            break;
        case TMove::TextEnd:
            to = Length();
            break;
    }
    // The anchor stays where it was, so a move extends or shrinks the selection.
    return Select(anchor_, to, upstream);
}

bool TTranscript::Press(size_t position, bool extend) {
    return Select(extend ? anchor_ : position, position);
}

bool TTranscript::SelectWordAt(size_t position) {
    const TRange word = WordAt(position);
    return Select(word.first, word.second);
}

bool TTranscript::DoubleClickAt(size_t position) {
    // Refuses the line end and the space past the text, where WordAt would give the '\n' alone or
    // an empty range.
    if (position >= Length() || position >= text_.LineEnd(text_.LineAt(position))) {
        return false;
    }
    return SelectWordAt(position);
}

bool TTranscript::SelectLineAt(size_t position) {
    if (text_.LineCount() == 0) {
        return false;
    }
    const size_t line = text_.LineAt(position);
    // The '\n' is left out here, though Piece takes it in for a line.
    return Select(text_.LineStart(line), text_.LineEnd(line));
}

TRange TTranscript::WordAt(size_t position) const {
    if (position >= Length()) {
        return {Length(), Length()};
    }
    const size_t line = text_.LineAt(position);
    const size_t start = text_.LineStart(line);
    const size_t offset = position - start;
    if (offset >= text_.LineLength(line)) {
        return {position, position + 1};  // the line end on its own
    }
    const std::u16string shown = text_.ShownLine(line);
    const TRunKind kind = RunKindAt(shown, offset);
    if (kind == TRunKind::Mark) {
        // A mark stands alone, but both halves of a surrogate pair are taken together.
        const size_t width = IsHighSurrogate(shown[offset]) && offset + 1 < shown.size() ? 2 : 1;
        return {position, position + width};
    }
    size_t begin = offset, end = offset + 1;
    while (begin > 0 && RunKindAt(shown, begin - 1) == kind) {
        --begin;
    }
    while (end < shown.size() && RunKindAt(shown, end) == kind) {
        ++end;
    }
    return {start + begin, start + end};
}

TRange TTranscript::Piece(size_t offset, TPiece piece) const {
    const size_t length = Length();
    offset = std::min(offset, length);
    if (piece == TPiece::All) {
        return {0, length};
    }
    if (piece == TPiece::Row) {
        return RowBounds(offset);
    }
    if (offset >= length) {
        return {length, length};
    }
    if (piece == TPiece::Line) {
        const size_t line = text_.LineAt(offset);
        return {text_.LineStart(line), text_.LineEnd(line) + 1};
    }
    if (piece == TPiece::Word) {
        return WordAt(offset);
    }
    const bool pair = offset + 1 < length && IsHighSurrogate(Shown(offset, offset + 1)[0]);
    return {offset, offset + (pair ? 2 : 1)};
}

std::optional<TRange> TTranscript::PieceBefore(size_t offset, TPiece piece) const {
    const size_t here = Piece(offset, piece).first;
    if (here == 0 || piece == TPiece::All) {
        return std::nullopt;
    }
    // At the end of the text `here` is Length(), so this gives the last piece.
    return Piece(here - 1, piece);
}

std::optional<TRange> TTranscript::PieceAfter(size_t offset, TPiece piece) const {
    const size_t next = Piece(offset, piece).second;
    if (next >= Length() || piece == TPiece::All) {
        return std::nullopt;
    }
    return Piece(next, piece);
}
