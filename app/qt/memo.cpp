#include "app/qt/memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/qt/memo_accessible.h"

namespace {

constexpr int kTextMargin = 4;
constexpr int kTop = kTextMargin / 2;
// "Clear" tells a screen reader the removed text only up to this size; past it, it reports the
// change without the text, as Qt's own text widgets always do, instead of copying it all.
constexpr size_t kLargestRemovalReported = 1 << 20;

int ToInt(size_t value) {
    return static_cast<int>(std::min<size_t>(value, INT_MAX));
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallMemoAccessible();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    Relayout();
}

void TMemo::LinesAdd(std::string_view line) {
    const size_t oldLength = text_.Length();
    text_.Add(line);
    rows_.Extend(text_);
    if (ScreenReaderListening()) {
        QAccessibleTextInsertEvent event(this, ToInt(oldLength),
                                         text_.Shown(oldLength, text_.Length()));
        TellScreenReaders(event);
    }
    ScheduleRangeUpdate();
}

bool TMemo::ScreenReaderListening() const {
    return QAccessible::isActive();
}

void TMemo::TellScreenReaders(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
}

void TMemo::Clear() {
    const size_t oldLength = text_.Length();
    const bool report = ScreenReaderListening() && oldLength > 0;
    const QString removed =
        report && oldLength <= kLargestRemovalReported ? text_.Shown(0, oldLength) : QString();
    text_.Clear();
    rows_.Clear();
    anchor_ = position_ = 0;
    if (report && !removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, removed);
        TellScreenReaders(event);
    } else if (report) {
        QAccessibleTextUpdateEvent event(this, 0, QString(), QString());
        TellScreenReaders(event);
    }
    ScheduleRangeUpdate();
}

QString TMemo::toPlainText() const {
    return text_.Length() == 0 ? QString() : text_.Shown(0, text_.Length() - 1);
}

int TMemo::FirstVisibleLine() const {
    return ToInt(rows_.LineAtRow(static_cast<size_t>(verticalScrollBar()->value())));
}

int TMemo::Pitch() const {
    return std::max(1, fontMetrics().lineSpacing());
}

int TMemo::RowsInView() const {
    return std::max(1, (viewport()->height() - kTop) / Pitch());
}

int TMemo::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * kTextMargin);
}

// A new width or font wraps every line anew; the line at the top stays at the top, and a view
// at the bottom stays at the bottom.
void TMemo::Relayout() {
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    const size_t top = rows_.LineAtRow(static_cast<size_t>(bar->value()));
    if (rows_.Reset(font(), TextWidth(), text_)) {
        UpdateScrollRange();
        if (!atBottom && top < LineCount())
            bar->setValue(ToInt(rows_.RowStart(top)));
    }
}

// Many lines may come in one go; the scroll range is worked out once after them.
void TMemo::ScheduleRangeUpdate() {
    if (!rangeUpdatePending_) {
        rangeUpdatePending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollRange(); }, Qt::QueuedConnection);
    }
    viewport()->update();
}

// The last row may come up to the bottom of the view and no further; a view at the bottom
// stays there as lines are added.
void TMemo::UpdateScrollRange() {
    rangeUpdatePending_ = false;
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    const size_t rowsInView = static_cast<size_t>(RowsInView());
    const size_t rows = rows_.RowCount();
    bar->setRange(0, ToInt(rows > rowsInView ? rows - rowsInView : 0));
    bar->setPageStep(ToInt(rowsInView));
    if (atBottom)
        bar->setValue(bar->maximum());
    viewport()->update();
}

TMemo::Spot TMemo::SpotOf(size_t position) const {
    const size_t line = text_.LineAt(position);
    if (LineCount() == 0)
        return {0, 0, 0};
    const int offset = ToInt(std::min(position - text_.LineStart(line), text_.LineLength(line)));
    QTextLayout layout(text_.ShownLine(line), font());
    LayOutRows(layout, TextWidth(), Pitch());
    QTextLine row = layout.lineForTextPosition(offset);
    if (!row.isValid())
        row = layout.lineAt(layout.lineCount() - 1);
    return {line, row.lineNumber(), row.cursorToX(offset)};
}

size_t TMemo::RowOf(size_t position) const {
    const Spot spot = SpotOf(position);
    return rows_.RowStart(spot.line) + static_cast<size_t>(spot.row);
}

size_t TMemo::PositionAtRow(size_t row, qreal x) const {
    if (LineCount() == 0)
        return 0;
    row = std::min(row, rows_.RowCount() - 1);
    const size_t line = rows_.LineAtRow(row);
    QTextLayout layout(text_.ShownLine(line), font());
    LayOutRows(layout, TextWidth(), Pitch());
    const int index = std::min(ToInt(row - rows_.RowStart(line)), layout.lineCount() - 1);
    return text_.LineStart(line) + static_cast<size_t>(layout.lineAt(index).xToCursor(x));
}

size_t TMemo::PositionAt(QPointF point) const {
    const double row = verticalScrollBar()->value() + std::floor((point.y() - kTop) / Pitch());
    return PositionAtRow(row < 0 ? 0 : static_cast<size_t>(row), point.x() - kTextMargin);
}

QRect TMemo::CharacterRect(size_t position) const {
    const Spot spot = SpotOf(position);
    const size_t row = rows_.RowStart(spot.line) + static_cast<size_t>(spot.row);
    const long long y =
        kTop + (static_cast<long long>(row) - verticalScrollBar()->value()) * Pitch();
    const bool lineEnd = position >= text_.LineStart(spot.line) + text_.LineLength(spot.line);
    const int width = lineEnd
                          ? fontMetrics().horizontalAdvance(QChar(' '))
                          : fontMetrics().horizontalAdvance(text_.Shown(position, position + 1));
    return QRect(kTextMargin + static_cast<int>(spot.x),
                 static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2)), width,
                 Pitch());
}

std::pair<size_t, size_t> TMemo::RowBounds(size_t position) const {
    if (position >= text_.Length())
        return {text_.Length(), text_.Length()};  // the empty row after the last line end
    const size_t line = text_.LineAt(position);
    const size_t start = text_.LineStart(line);
    QTextLayout layout(text_.ShownLine(line), font());
    LayOutRows(layout, TextWidth(), Pitch());
    QTextLine row = layout.lineForTextPosition(ToInt(position - start));
    if (!row.isValid())
        row = layout.lineAt(layout.lineCount() - 1);
    const size_t begin = start + static_cast<size_t>(row.textStart());
    size_t end = begin + static_cast<size_t>(row.textLength());
    if (row.lineNumber() == layout.lineCount() - 1)
        ++end;
    return {begin, end};
}

void TMemo::EnsureVisible(size_t position) {
    if (rangeUpdatePending_)
        UpdateScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const size_t row = RowOf(position);
    const size_t first = static_cast<size_t>(bar->value());
    const size_t rowsInView = static_cast<size_t>(RowsInView());
    if (row < first)
        bar->setValue(ToInt(row));
    else if (row >= first + rowsInView)
        bar->setValue(ToInt(row - rowsInView + 1));
}

void TMemo::Select(size_t anchor, size_t position) {
    const size_t oldStart = SelectionStart(), oldEnd = SelectionEnd();
    anchor_ = std::min(anchor, text_.Length());
    position_ = std::min(position, text_.Length());
    if (SelectionStart() != oldStart || SelectionEnd() != oldEnd)
        SelectionChanged();
}

void TMemo::SelectionChanged() {
    viewport()->update();
    if (ScreenReaderListening()) {
        QAccessibleTextSelectionEvent event(this, ToInt(SelectionStart()), ToInt(SelectionEnd()));
        TellScreenReaders(event);
    }
}

void TMemo::Copy() const {
    if (SelectionEnd() > SelectionStart())
        QApplication::clipboard()->setText(SelectedText());
}

void TMemo::CopyAll() const {
    QApplication::clipboard()->setText(toPlainText());
}

// X11 pastes the last selection with the middle button.
void TMemo::OfferPrimarySelection() const {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && SelectionEnd() > SelectionStart())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TMemo::paintEvent(QPaintEvent*) {
    if (LineCount() == 0)
        return;
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(colours.brush(QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::HighlightedText));
    const int pitch = Pitch();
    const int bottom = viewport()->height();
    const size_t firstRow = static_cast<size_t>(verticalScrollBar()->value());
    size_t line = rows_.LineAtRow(firstRow);
    qreal y = kTop - qreal(firstRow - rows_.RowStart(line)) * pitch;
    for (; line < LineCount() && y < bottom; ++line) {
        QTextLayout layout(text_.ShownLine(line), font());
        LayOutRows(layout, TextWidth(), pitch);
        const size_t start = text_.LineStart(line);
        const size_t end = start + text_.LineLength(line);
        QList<QTextLayout::FormatRange> selection;
        if (SelectionStart() < end && SelectionEnd() > start) {
            const size_t from = std::max(SelectionStart(), start);
            const size_t to = std::min(SelectionEnd(), end);
            selection.append({ToInt(from - start), ToInt(to - from), selected});
        }
        layout.draw(&painter, QPointF(kTextMargin, y), selection);
        // A selected line end shows as a space-wide mark after the line's last row.
        if (SelectionStart() <= end && SelectionEnd() > end && layout.lineCount() > 0) {
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            painter.fillRect(QRectF(kTextMargin + last.naturalTextWidth(), y + last.y(),
                                    fontMetrics().horizontalAdvance(QChar(' ')), pitch),
                             colours.brush(QPalette::Highlight));
        }
        y += qreal(rows_.RowStart(line + 1) - rows_.RowStart(line)) * pitch;
    }
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
    ScheduleRangeUpdate();
}

void TMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        Relayout();
        ScheduleRangeUpdate();
    }
}

// Shift with a movement key moves the selection's free end, and the view follows it.
bool TMemo::MoveSelection(QKeyEvent* event) {
    const size_t at = position_;
    const size_t length = text_.Length();
    const auto rowsAway = [&](long long rows) {
        const long long row = static_cast<long long>(RowOf(at)) + rows;
        if (row < 0)
            return size_t{0};
        if (static_cast<size_t>(row) >= rows_.RowCount())
            return length;
        return PositionAtRow(static_cast<size_t>(row), SpotOf(at).x);
    };
    size_t to;
    if (event->matches(QKeySequence::SelectNextChar)) {
        to = std::min(at + 1, length);
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        to = at > 0 ? at - 1 : 0;
    } else if (event->matches(QKeySequence::SelectNextLine)) {
        to = rowsAway(1);
    } else if (event->matches(QKeySequence::SelectPreviousLine)) {
        to = rowsAway(-1);
    } else if (event->matches(QKeySequence::SelectNextPage)) {
        to = rowsAway(RowsInView());
    } else if (event->matches(QKeySequence::SelectPreviousPage)) {
        to = rowsAway(-RowsInView());
    } else if (event->matches(QKeySequence::SelectStartOfLine)) {
        to = RowBounds(at).first;
    } else if (event->matches(QKeySequence::SelectEndOfLine)) {
        const auto [begin, end] = RowBounds(at);
        const size_t line = text_.LineAt(at);
        const size_t lineEnd = text_.LineStart(line) + text_.LineLength(line);
        to = std::max(begin, std::min(end, lineEnd));
    } else if (event->matches(QKeySequence::SelectStartOfDocument)) {
        to = 0;
    } else if (event->matches(QKeySequence::SelectEndOfDocument)) {
        to = length;
    } else {
        return false;
    }
    Select(anchor_, to);
    EnsureVisible(to);
    return true;
}

// Without a caret, Home and End go to the top and the bottom, as in a browser; the arrows
// and Page Up/Down are the scroll area's own.
bool TMemo::Scroll(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    if (event->matches(QKeySequence::MoveToStartOfDocument) || event->key() == Qt::Key_Home) {
        bar->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument) || event->key() == Qt::Key_End) {
        if (rangeUpdatePending_)
            UpdateScrollRange();
        bar->setValue(bar->maximum());
    } else {
        return false;
    }
    return true;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        OfferPrimarySelection();
    } else if (MoveSelection(event)) {
        OfferPrimarySelection();
    } else if (!Scroll(event)) {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TMemo::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const size_t at = PositionAt(event->position());
    const bool tripleClick =
        sinceDoubleClick_.isValid() &&
        !sinceDoubleClick_.hasExpired(QApplication::doubleClickInterval()) &&
        (event->pos() - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    if (tripleClick) {
        const size_t line = text_.LineAt(at);
        Select(text_.LineStart(line), text_.LineStart(line) + text_.LineLength(line));
        OfferPrimarySelection();
        return;
    }
    dragging_ = true;
    Select(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Past the top or the bottom, the view scrolls a row for every move.
    const size_t at = PositionAt(event->position());
    Select(anchor_, at);
    EnsureVisible(at);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        OfferPrimarySelection();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || LineCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    dragging_ = false;
    const size_t at = PositionAt(event->position());
    const size_t line = text_.LineAt(at);
    const size_t start = text_.LineStart(line);
    const QString shown = text_.ShownLine(line);
    const auto offset = static_cast<qsizetype>(at - start);
    if (offset < shown.size()) {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, shown);
        words.setPosition(offset);
        const qsizetype begin = words.isAtBoundary() ? offset : words.toPreviousBoundary();
        words.setPosition(offset);
        const qsizetype end = words.toNextBoundary();
        Select(start + static_cast<size_t>(begin), start + static_cast<size_t>(end));
        OfferPrimarySelection();
    }
    sinceDoubleClick_.start();
    doubleClickAt_ = event->pos();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, [this] { Copy(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(SelectionEnd() > SelectionStart());
    menu.addAction(tr("Copy all"), this, [this] { CopyAll(); });
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select &All"), this, [this] {
        SelectAll();
        OfferPrimarySelection();
    });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(text_.Length() > 0);
    menu.exec(event->globalPos());
}
