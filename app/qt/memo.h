#pragma once
// The transcript: a read-only multi-line text box on the transcript model (transcript/), which
// keeps the bytes, the rows and the selection. The box measures runs of text in its font, draws
// the rows in view, forwards the mouse and the keys, and shows itself to screen readers as a
// read-only text (app/qt/memo_accessible.h). When it measures, paints and tells a screen reader
// as lines come is transcript/stream_schedule.h's to say; the box keeps the timers.

#include <QAbstractScrollArea>
#include <QAccessibleEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/qt/memo_rows.h"
#include "app/qt/memo_view.h"
#include "app/qt/settled_scroll_bar.h"
#include "transcript/clicks.h"
#include "transcript/stream_schedule.h"
#include "transcript/transcript.h"
#include "transcript/utf8_or_latin1.h"
#include "transcript/view_top.h"

class TMemo : public QAbstractScrollArea, public IMemoView, private IStreamView {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    void LinesAdd(std::string_view line);
    // A line of a reply, added before its request is written: the model holds it until
    // ReplyHandled, so that nothing is set going on the request's way.
    void LinesAddBeforeRequest(std::string_view line);
    // The reply's request is out: its lines are laid out, drawn and told a little later.
    void ReplyHandled();
    void Clear();
    // The whole transcript: every line with its CR LF.
    const std::string& Text() const { return model_.Text().Bytes(); }

    // The lines as shown, split at CR LF.
    size_t LineCount() const { return model_.Text().LineCount(); }
    std::string_view Line(size_t index) const { return model_.Text().Line(index); }
    // Everything as shown, each line ended by '\n'; what "Copy all" puts on the clipboard.
    QString toPlainText() const;
    const TTranscript& Transcript() const override { return model_; }
    int FirstVisibleLine() const;
    bool isReadOnly() const { return true; }

    // Selection, in positions of the shown text. The anchor stays where it began.
    size_t SelectionStart() const override { return model_.SelectionStart(); }
    size_t SelectionEnd() const override { return model_.SelectionEnd(); }
    size_t CursorPosition() const override { return model_.Position(); }
    QString SelectedText() const { return ToQString(model_.SelectedText()); }
    void Select(size_t anchor, size_t position) override;
    void SelectAll() { Select(0, model_.Length()); }
    void Copy() const;
    void CopyAll() const;

    // Geometry in viewport coordinates, for the mouse and for screen readers.
    QWidget* Viewport() const override { return viewport(); }
    // Above or below the text, the row out of view there, as a drag scrolls.
    size_t PositionAt(QPointF point) const;
    size_t PositionInView(QPointF point) const override;
    QRect CharacterRect(size_t position) const override;
    // The screen row that holds `position`: its first position and one past its last, with the
    // '\n' that ends a line counted in the line's last row.
    std::pair<size_t, size_t> RowBounds(size_t position) const {
        return model_.RowBounds(position);
    }
    void EnsureVisible(size_t position) override;
    void KeepBarAtTop() override;

protected:
    // Whether a screen reader listens, and where the changes are told; a test listens here.
    virtual bool ScreenReaderListening() const;
    virtual void TellScreenReaders(QAccessibleEvent& event);

    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    size_t TopRow() const { return top_; }
    static TClickLimits ClickLimits();
    int Pitch() const;
    int RowsInView() const;
    int TextWidth() const;
    void Relayout();
    void PaintRow(QPainter& painter, const TRowSpan& row, std::u16string_view drawn, int y);
    // IStreamView
    bool StartTimer(TStreamTimer timer, int ms) override;
    void StopTimer(TStreamTimer timer) override;
    int64_t NowMs() const override { return clock_.elapsed(); }
    void UpdateRange() override;
    bool MeasureOutOfView(size_t lines) override;
    void PaintRowsAndBar() override;
    bool ReaderListening() const override { return ScreenReaderListening(); }
    void TellReaders(const std::vector<TRange>& additions) override;
    QTimer& TimerOf(TStreamTimer timer);
    bool MoveSelection(QKeyEvent* event);
    bool Scroll(QKeyEvent* event);
    void SelectionChanged();
    void Changed(bool selectionChanged);
    void OfferPrimarySelection() const;

    TSettledScrollBar* bar_ = nullptr;  // owned by the scroll area
    TUtf8OrLatin1 decoder_;
    TQtRowMeasure measure_;
    TTranscript model_{decoder_, measure_};
    // The scroll bar's value, kept on its line (transcript/view_top.h).
    TViewTop top_{model_};
    bool dragging_ = false;
    // The schedule's timers; an update "as soon as the loop is free" is a posted call instead.
    std::array<QTimer, 3> timers_;
    bool updatePosted_ = false;
    bool settling_ = false;  // the range update sets the scroll bar
    QElapsedTimer clock_;    // for the schedule and the time between clicks
    TTripleClick tripleClick_;
    TStreamSchedule schedule_{model_, *this};
};
