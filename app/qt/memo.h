#pragma once
// The transcript: a read-only multi-line text box. It keeps the bytes exactly as added, each
// line followed by CR LF, and draws only the rows in view, wrapped to the width. Adding costs in
// proportion to the line, and memory stays close to the bytes themselves, so a download of many
// megabytes stays light. It scrolls by rows, selects with the mouse and the keyboard, and shows
// itself to screen readers as a read-only text (app/memo_accessible.h).

#include <QAbstractScrollArea>
#include <QAccessibleEvent>
#include <QElapsedTimer>
#include <QPoint>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "app/qt/memo_rows.h"
#include "app/qt/transcript_text.h"

class TMemo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    void LinesAdd(std::string_view line);
    void Clear();
    // The whole transcript: every line with its CR LF.
    const std::string& Text() const { return text_.Bytes(); }

    // The lines as shown, split at CR LF.
    size_t LineCount() const { return text_.LineCount(); }
    std::string_view Line(size_t index) const { return text_.Line(index); }
    // Everything as shown, the lines joined by '\n'; what "Copy all" puts on the clipboard.
    QString toPlainText() const;
    const TTranscriptText& Transcript() const { return text_; }
    int FirstVisibleLine() const;
    bool isReadOnly() const { return true; }

    // Selection, in positions of the shown text. The anchor stays where it began.
    size_t SelectionStart() const { return std::min(anchor_, position_); }
    size_t SelectionEnd() const { return std::max(anchor_, position_); }
    size_t CursorPosition() const { return position_; }
    QString SelectedText() const { return text_.Shown(SelectionStart(), SelectionEnd()); }
    void Select(size_t anchor, size_t position);
    void SelectAll() { Select(0, text_.Length()); }
    void Copy() const;
    void CopyAll() const;

    // Geometry in viewport coordinates, for the mouse and for screen readers.
    size_t PositionAt(QPointF point) const;
    QRect CharacterRect(size_t position) const;
    // The screen row that holds `position`: its first position and one past its last, with the
    // '\n' that ends a line counted in the line's last row.
    std::pair<size_t, size_t> RowBounds(size_t position) const;
    void EnsureVisible(size_t position);

protected:
    // Whether a screen reader listens, and where the changes are told; a test listens here.
    virtual bool ScreenReaderListening() const;
    virtual void TellScreenReaders(QAccessibleEvent& event);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Spot {
        size_t line;
        int row;  // within the line
        qreal x;
    };
    Spot SpotOf(size_t position) const;
    size_t PositionAtRow(size_t row, qreal x) const;
    size_t RowOf(size_t position) const;
    int Pitch() const;
    int RowsInView() const;
    int TextWidth() const;
    void Relayout();
    void ScheduleRangeUpdate();
    void UpdateScrollRange();
    bool MoveSelection(QKeyEvent* event);
    bool Scroll(QKeyEvent* event);
    void SelectionChanged();
    void OfferPrimarySelection() const;

    TTranscriptText text_;
    TRowIndex rows_;
    size_t anchor_ = 0;
    size_t position_ = 0;
    bool dragging_ = false;
    bool rangeUpdatePending_ = false;
    // A press soon after a double-click, near it, selects the whole line.
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickAt_;
};
