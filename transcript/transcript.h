#pragma once
// transcript/: the transcript model that both windows show, with nothing but the standard
// library. It keeps the bytes as added, indexes their lines, counts positions in the text as the
// platform's decoder shows it, wraps lines into rows by the shell's measure, and holds the
// selection with its word, row and line rules and the pieces a screen reader asks for; and it
// says when a view measures, paints and tells a screen reader as lines come (stream_schedule.h).
// A shell only measures, draws, keeps timers and forwards input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transcript/decoder.h"
#include "transcript/rows.h"
#include "transcript/text.h"

// Where the free end of a selection goes.
enum class TMove {
    NextChar,
    PreviousChar,
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
};

// The pieces a screen reader reads by. A row is a screen row; a line is a line of the
// transcript, which also serves for a sentence.
enum class TPiece { Character, Word, Row, Line, All };

using TRange = std::pair<size_t, size_t>;  // [first, second) in shown positions

// When a view hears of lines added: at once, or, for the lines of a reply, once the request
// that answers the reply is out.
enum class TAddedWhen { Now, AfterRequest };

// The transcript's view, in the windows their TStreamSchedule. Rows, paint and screen-reader
// events for added lines wait until it is told of them: once per line added outside a reply,
// once for all the lines of a reply.
class ITranscriptView {
public:
    virtual void LinesAdded(TRange added, TAddedWhen when) = 0;

protected:
    ~ITranscriptView() = default;
};

class TTranscript {
public:
    // Both must outlive the transcript.
    TTranscript(const ITextDecoder& decoder, const IRowMeasure& measure);

    // Told of additions from now on; null for none.
    void SetView(ITranscriptView* view) { view_ = view; }
    // O(line): nothing is measured until a row is asked for. The view is told at once, of this
    // line and of any lines still held.
    void Add(std::string_view line);
    // A line of a reply, added before the request that answers the reply is written: it is in
    // the text at once, and the view is told of it only by ReleaseHeld. Work on the window's
    // thread right after a write kept the request from the line.
    void AddHeld(std::string_view line);
    // The reply's request is out: the view is told once of every line held, if any.
    void ReleaseHeld();
    bool HoldsLines() const { return heldFrom_.has_value(); }
    // Forgets the lines held too.
    void Clear();
    const TTranscriptText& Text() const { return text_; }
    size_t Length() const { return text_.Length(); }
    std::u16string Shown(size_t from, size_t to) const { return text_.Shown(from, to); }
    // What "Copy all" takes: the text as the box holds it, every line with its line end, the
    // last one too. "Save" writes Text().Bytes(), the same lines with their CR LF.
    std::u16string AllText() const { return Shown(0, Length()); }

    // Rows. The shell calls Remeasure when its font or width changes. A line is measured when a
    // row of its own is asked for, or by the calls below; until then it counts as one row, so
    // row numbers past it are estimates, and the count is what a scroll bar shows meanwhile.
    void Remeasure() {
        rows_.Clear();
        brokenLine_ = SIZE_MAX;
    }
    // Measures every line not measured yet.
    void MeasureRows() const { rows_.MeasureSome(text_, measure_, SIZE_MAX); }
    // At idle: measures up to `lines` lines not measured yet, from the first; true while any
    // are left.
    bool MeasureSomeRows(size_t lines) const { return rows_.MeasureSome(text_, measure_, lines); }
    // What a view shows, or is about to: `rows` rows from `row` on, or the last `rows` rows.
    void MeasureRowsFrom(size_t row, size_t rows) const;
    void MeasureLastRows(size_t rows) const;
    bool RowsMeasured() const { return rows_.Complete(text_); }
    size_t EstimatedRowCount() const { return RowCount(); }
    size_t RowCount() const;
    size_t RowStart(size_t line) const;
    size_t LineAtRow(size_t row) const;
    // The row that holds `position`. At a wrap, the position ends the row above when
    // `upstream`, and begins the row below otherwise.
    TRowSpan RowOf(size_t position, bool upstream = false) const;
    size_t RowNumberOf(size_t position, bool upstream = false) const;
    TRowSpan Row(size_t row) const;
    // The screen row of `position` with the '\n' that ends a line counted in its last row.
    TRange RowBounds(size_t position) const;
    // The position nearest to `x` in `row`; past the end, the end of the text.
    size_t PositionAtRow(size_t row, double x) const;
    double XOf(size_t position, bool upstream = false) const;

    // Selection. The anchor stays where it began; the free end moves.
    size_t Anchor() const { return anchor_; }
    size_t Position() const { return position_; }
    bool Upstream() const { return upstream_; }
    size_t SelectionStart() const { return std::min(anchor_, position_); }
    size_t SelectionEnd() const { return std::max(anchor_, position_); }
    bool HasSelection() const { return anchor_ != position_; }
    std::u16string SelectedText() const { return Shown(SelectionStart(), SelectionEnd()); }
    // True if the selected range changed.
    bool Select(size_t anchor, size_t position, bool upstream = false);
    // The caret follows the end while the view does: a view that shows the end calls this once
    // lines have come. A caret the user has put elsewhere, or a selection, stays where it is;
    // one put back at the end follows again. True if the caret moved.
    bool FollowEnd();
    bool SelectAll() { return Select(0, Length()); }
    // Moves the free end; `rowsInView` is a page. True if the selected range changed.
    bool Move(TMove move, size_t rowsInView);
    // The mouse: a press (with Shift, it moves the free end), a drag, a double and a triple click.
    bool Press(size_t position, bool extend);
    bool DragTo(size_t position) { return Select(anchor_, position); }
    bool SelectWordAt(size_t position);
    // A double click selects the word under it; on a line end, or past the text, nothing.
    bool DoubleClickAt(size_t position);
    bool SelectLineAt(size_t position);

    // The word, or the run of spaces or the punctuation mark, that holds `position`.
    TRange WordAt(size_t position) const;
    // What a screen reader reads at, before and after `offset`.
    TRange Piece(size_t offset, TPiece piece) const;
    std::optional<TRange> PieceBefore(size_t offset, TPiece piece) const;
    std::optional<TRange> PieceAfter(size_t offset, TPiece piece) const;

private:
    // The rows of `line`, which is measured from then on.
    std::vector<size_t> RowBreaksOf(size_t line, const std::u16string& shown) const;
    TRowSpan SpanOf(size_t line, size_t row, const std::vector<size_t>& breaks,
                    size_t length) const;
    // The position nearest to `x` in `row`, and whether it ends that row at a wrap.
    std::pair<size_t, bool> PlaceAtRow(size_t row, double x) const;
    std::pair<size_t, bool> RowsAway(long long rows) const;

    void Tell(size_t from, TAddedWhen when);

    const IRowMeasure& measure_;
    ITranscriptView* view_ = nullptr;
    TTranscriptText text_;
    // Where the lines held begin, while any are.
    std::optional<size_t> heldFrom_;
    mutable TRowIndex rows_;
    // The rows of the line last broken: a view asks for each of its rows in turn.
    mutable size_t brokenLine_ = SIZE_MAX;
    mutable std::vector<size_t> brokenRows_;
    size_t anchor_ = 0;
    size_t position_ = 0;
    bool upstream_ = false;
    bool caretFollowsEnd_ = true;
};
