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
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/qt/memo_accessible.h"
#include "app/qt/settled_scroll_bar.h"
#include "transcript/scrolling.h"
#include "transcript/wrap.h"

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
    setVerticalScrollBar(bar_ = new TSettledScrollBar(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { top_ = static_cast<size_t>(value); });
    clock_.start();
    for (TStreamTimer timer : {TStreamTimer::Update, TStreamTimer::Paint, TStreamTimer::Idle}) {
        TimerOf(timer).setSingleShot(true);
        connect(&TimerOf(timer), &QTimer::timeout, this, [this, timer] { schedule_.Fired(timer); });
    }
    Relayout();
}

void TMemo::LinesAdd(std::string_view line) {
    model_.Add(line);
}

void TMemo::LinesAddBeforeRequest(std::string_view line) {
    model_.AddHeld(line);
}

void TMemo::ReplyHandled() {
    model_.ReleaseHeld();
}

QTimer& TMemo::TimerOf(TStreamTimer timer) {
    return timers_[static_cast<size_t>(timer)];
}

bool TMemo::StartTimer(TStreamTimer timer, int ms) {
    if (timer != TStreamTimer::Update || ms > 0) {
        TimerOf(timer).start(ms);
        return true;
    }
    // Many lines may come in one go: the update runs once after them.
    TimerOf(timer).stop();
    if (!updatePosted_) {
        updatePosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (updatePosted_) {
                    updatePosted_ = false;
                    schedule_.Fired(TStreamTimer::Update);
                }
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TMemo::StopTimer(TStreamTimer timer) {
    TimerOf(timer).stop();
    if (timer == TStreamTimer::Update) {
        updatePosted_ = false;
    }
}

// One event per addition, as if told at once: the text is append-only until a clear, which
// tells what is pending first.
void TMemo::TellReaders(const std::vector<TRange>& additions) {
    for (const auto& [start, end] : additions) {
        QAccessibleTextInsertEvent event(this, ToInt(start), ToQString(model_.Shown(start, end)));
        TellScreenReaders(event);
    }
}

bool TMemo::ScreenReaderListening() const {
    return QAccessible::isActive();
}

void TMemo::TellScreenReaders(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
}

void TMemo::Clear() {
    model_.ReleaseHeld();
    schedule_.TellReaders();
    const size_t oldLength = model_.Length();
    const bool report = ScreenReaderListening() && oldLength > 0;
    const QString removed = report && oldLength <= kLargestRemovalReported
                                ? ToQString(model_.Shown(0, oldLength))
                                : QString();
    model_.Clear();
    if (report && !removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, removed);
        TellScreenReaders(event);
    } else if (report) {
        QAccessibleTextUpdateEvent event(this, 0, QString(), QString());
        TellScreenReaders(event);
    }
    schedule_.Changed();
}

QString TMemo::toPlainText() const {
    return ToQString(model_.AllText());
}

int TMemo::FirstVisibleLine() const {
    return ToInt(model_.LineAtRow(TopRow()));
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
    const bool atBottom = AtEnd(TopRow(), static_cast<size_t>(bar->maximum()));
    const size_t top = model_.LineAtRow(TopRow());
    if (measure_.Reset(font(), TextWidth())) {
        model_.Remeasure();
        UpdateRange();
        if (!atBottom && top < LineCount()) {
            bar->setValue(ToInt(model_.RowStart(top)));
        }
    }
}

// The last row may come up to the bottom of the view and no further; a view at the bottom
// stays there as lines are added. The rows of the lines added since are measured here.
void TMemo::UpdateRange() {
    QScrollBar* bar = verticalScrollBar();
    const size_t top = TopRow();
    const bool atBottom = AtEnd(top, static_cast<size_t>(bar->maximum()));
    const size_t rowsInView = static_cast<size_t>(RowsInView());
    // What the view shows and a page more; the rest waits for the window to be idle.
    if (atBottom) {
        model_.MeasureLastRows(2 * rowsInView);
    } else {
        model_.MeasureRowsFrom(top, 2 * rowsInView);
    }
    const size_t lowest = LowestTop(model_.RowCount(), rowsInView);
    settling_ = true;
    bar_->Settle(ToInt(lowest), ToInt(rowsInView), ToInt(TopAfterChange(top, atBottom, lowest)));
    settling_ = false;
    if (atBottom) {
        model_.FollowEnd();
    }
}

// The bar is drawn along with the rows it stands for, in the same paint.
void TMemo::PaintRowsAndBar() {
    bar_->ShowSettled();
    viewport()->update();
}

// A range update chooses when to paint; any other scroll is painted at once.
void TMemo::scrollContentsBy(int dx, int dy) {
    if (!settling_) {
        QAbstractScrollArea::scrollContentsBy(dx, dy);
    }
}

// Lines above the top may take more rows once measured: the line at the top stays there, and a
// view at the end stays at the end.
bool TMemo::MeasureOutOfView(size_t lines) {
    QScrollBar* bar = verticalScrollBar();
    const size_t top = TopRow();
    const bool atBottom = AtEnd(top, static_cast<size_t>(bar->maximum()));
    const size_t topLine = model_.LineAtRow(top);
    const size_t intoLine = top - model_.RowStart(topLine);
    const bool more = model_.MeasureSomeRows(lines);
    const size_t lowest = LowestTop(model_.RowCount(), static_cast<size_t>(RowsInView()));
    bar_->Settle(ToInt(lowest), bar->pageStep(),
                 ToInt(atBottom ? lowest : std::min(model_.RowStart(topLine) + intoLine, lowest)));
    return more;
}

size_t TMemo::PositionAt(QPointF point) const {
    const double row = static_cast<double>(TopRow()) + std::floor((point.y() - kTop) / Pitch());
    return model_.PositionAtRow(row < 0 ? 0 : static_cast<size_t>(row), point.x() - kTextMargin);
}

size_t TMemo::PositionInView(QPointF point) const {
    return ::PositionInView(model_, TopRow(), (point.y() - kTop) / Pitch(),
                            point.x() - kTextMargin);
}

QRect TMemo::CharacterRect(size_t position) const {
    const bool upstream = position == model_.Position() && model_.Upstream();
    const TRowSpan span = model_.RowOf(position, upstream);
    const size_t row = model_.RowStart(span.line) + span.row;
    const long long y =
        kTop + (static_cast<long long>(row) - static_cast<long long>(TopRow())) * Pitch();
    const bool lineEnd = position >= model_.Text().LineEnd(span.line);
    const int width =
        lineEnd ? fontMetrics().horizontalAdvance(QChar(' '))
                : fontMetrics().horizontalAdvance(ToQString(model_.Shown(position, position + 1)));
    return QRect(kTextMargin + static_cast<int>(model_.XOf(position, upstream)),
                 static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2)), width,
                 Pitch());
}

void TMemo::EnsureVisible(size_t position) {
    schedule_.CatchUp();
    const bool upstream = position == model_.Position() && model_.Upstream();
    const size_t row = model_.RowNumberOf(position, upstream);
    verticalScrollBar()->setValue(
        ToInt(TopShowing(row, TopRow(), static_cast<size_t>(RowsInView()))));
}

void TMemo::Select(size_t anchor, size_t position) {
    Changed(model_.Select(anchor, position));
}

void TMemo::Changed(bool selectionChanged) {
    if (selectionChanged) {
        SelectionChanged();
    }
}

void TMemo::SelectionChanged() {
    viewport()->update();
    if (ScreenReaderListening()) {
        schedule_.TellReaders();
        QAccessibleTextSelectionEvent event(this, ToInt(SelectionStart()), ToInt(SelectionEnd()));
        TellScreenReaders(event);
    }
}

void TMemo::Copy() const {
    if (SelectionEnd() > SelectionStart()) {
        QApplication::clipboard()->setText(SelectedText());
    }
}

void TMemo::CopyAll() const {
    QApplication::clipboard()->setText(toPlainText());
}

// X11 pastes the last selection with the middle button.
void TMemo::OfferPrimarySelection() const {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && SelectionEnd() > SelectionStart()) {
        clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

// A selected line end shows as a space-wide mark after the line's last row.
void TMemo::PaintRow(QPainter& painter, const TRowSpan& row, std::u16string_view drawn, int y) {
    const QPalette& colours = palette();
    const size_t start = model_.Text().LineStart(row.line);
    const size_t from = std::clamp(SelectionStart(), start + row.begin, start + row.end) - start;
    const size_t to = std::clamp(SelectionEnd(), start + row.begin, start + row.end) - start;
    const qreal baseline = y + fontMetrics().ascent();
    const auto part = [&](size_t begin, size_t end) { return drawn.substr(begin, end - begin); };
    painter.setPen(colours.color(QPalette::Text));
    measure_.Draw(painter, QPointF(kTextMargin, baseline), part(row.begin, row.end));
    const bool endSelected =
        row.last && SelectionStart() <= start + row.end && SelectionEnd() > start + row.end;
    if (from == to && !endSelected) {
        return;
    }
    const qreal left = kTextMargin + measure_.Width(drawn.substr(row.begin, from - row.begin));
    const qreal right = kTextMargin + measure_.Width(drawn.substr(row.begin, to - row.begin));
    if (from < to) {
        painter.fillRect(QRectF(left, y, right - left, Pitch()),
                         colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
        measure_.Draw(painter, QPointF(left, baseline), part(from, to));
    }
    if (endSelected) {
        painter.fillRect(QRectF(right, y, fontMetrics().horizontalAdvance(QChar(' ')), Pitch()),
                         colours.brush(QPalette::Highlight));
    }
}

// Lines above the top measured since, for a screen reader's question, moved the top row down
// to where its text now is: the bar goes along.
void TMemo::KeepBarAtTop() {
    QScrollBar* bar = verticalScrollBar();
    const int top = ToInt(TopRow());
    if (bar->value() != top) {
        bar->setMaximum(std::max(bar->maximum(), top));
        bar->setValue(top);
    }
}

void TMemo::paintEvent(QPaintEvent*) {
    schedule_.Painted();
    if (LineCount() == 0) {
        return;
    }
    KeepBarAtTop();
    QPainter painter(viewport());
    painter.setFont(measure_.Font());
    const int pitch = Pitch();
    const int bottom = viewport()->height();
    std::u16string drawn;
    size_t drawnLine = SIZE_MAX;
    int y = kTop;
    // Each line is measured as it is reached, which may add rows after it.
    for (size_t row = TopRow(); row < model_.RowCount() && y < bottom; ++row, y += pitch) {
        const TRowSpan span = model_.Row(row);
        if (span.line != drawnLine) {
            drawn = DrawnText(model_.Text().ShownLine(span.line));
            drawnLine = span.line;
        }
        PaintRow(painter, span, drawn, y);
    }
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
    schedule_.Changed();
}

void TMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        Relayout();
        schedule_.Changed();
    }
}

// Shift with a movement key moves the selection's free end, and the view follows it.
bool TMemo::MoveSelection(QKeyEvent* event) {
    static const std::pair<QKeySequence::StandardKey, TMove> kMoves[] = {
        {QKeySequence::SelectNextChar, TMove::NextChar},
        {QKeySequence::SelectPreviousChar, TMove::PreviousChar},
        {QKeySequence::SelectNextLine, TMove::NextRow},
        {QKeySequence::SelectPreviousLine, TMove::PreviousRow},
        {QKeySequence::SelectNextPage, TMove::NextPage},
        {QKeySequence::SelectPreviousPage, TMove::PreviousPage},
        {QKeySequence::SelectStartOfLine, TMove::RowStart},
        {QKeySequence::SelectEndOfLine, TMove::RowEnd},
        {QKeySequence::SelectStartOfDocument, TMove::TextStart},
        {QKeySequence::SelectEndOfDocument, TMove::TextEnd},
    };
    for (const auto& [key, move] : kMoves) {
        if (event->matches(key)) {
            Changed(model_.Move(move, static_cast<size_t>(RowsInView())));
            EnsureVisible(model_.Position());
            return true;
        }
    }
    return false;
}

// Without a caret, Home and End go to the top and the bottom, as in a browser; the arrows
// and Page Up/Down are the scroll area's own.
bool TMemo::Scroll(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    if (event->matches(QKeySequence::MoveToStartOfDocument) || event->key() == Qt::Key_Home) {
        bar->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument) || event->key() == Qt::Key_End) {
        schedule_.CatchUp();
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
    } else if (event->key() == Qt::Key_Menu ||
               (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // The menu from the keyboard, at the top left as the Windows window shows it.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, 0),
                               viewport()->mapToGlobal(QPoint(0, 0)));
        contextMenuEvent(&menu);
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
    if (tripleClick_.Press(clock_.elapsed(), event->pos().x(), event->pos().y(), ClickLimits())) {
        Changed(model_.SelectLineAt(at));
        OfferPrimarySelection();
        return;
    }
    dragging_ = true;
    Changed(model_.Press(at, event->modifiers() & Qt::ShiftModifier));
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Past the top or the bottom, the view scrolls a row for every move.
    const size_t at = PositionAt(event->position());
    Changed(model_.DragTo(at));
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
    Changed(model_.DoubleClickAt(PositionAt(event->position())));
    OfferPrimarySelection();
    tripleClick_.DoubleClicked(clock_.elapsed(), event->pos().x(), event->pos().y());
}

TClickLimits TMemo::ClickLimits() {
    const long slop = QApplication::startDragDistance();
    return {QApplication::doubleClickInterval(), slop, slop};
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
    all->setEnabled(model_.Length() > 0);
    // What the window adds to the transcript (the track's items).
    if (!actions().isEmpty()) {
        menu.addSeparator();
        menu.addActions(actions());
    }
    menu.exec(event->globalPos());
}
