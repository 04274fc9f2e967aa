/*
 * Holds a transcript as one byte string plus a table of line offsets, and paints it without a
 * document object. LinesAdd and Clear change both together, then queue one recount of the scroll
 * range. The scroll bar counts lines, not pixels, so its value is the index of the first line
 * painted. Text is decoded and wrapped afresh whenever it is measured or drawn, and nothing of the
 * layout is kept.
 */
#include "app/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include "app/readable_text.h"

namespace {

constexpr int kTextMargin = 4;

// Breaks one shown line into rows of at most `width` pixels; returns its height.
qreal LayOut(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    // An always visible bar keeps the viewport's width steady, so lines don't rewrap when the text
    // outgrows the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
}

std::string_view TMemo::Line(size_t index) const {
    const size_t begin = starts_[index];
    const size_t end = starts_[index + 1] - 2;  // without its CR LF
    return std::string_view(bytes_).substr(begin, end - begin);
}

void TMemo::LinesAdd(std::string_view line) {
    const size_t from = bytes_.size();
    bytes_.append(line);
    bytes_.append("\r\n");
    // Every CR LF in what was added ends one shown line; none can straddle the join.
    for (size_t at = bytes_.find("\r\n", from); at != std::string::npos;
         at = bytes_.find("\r\n", at + 2)) {
        // Adding "A", CR LF, "B" to an empty memo stores 3 and 6, two shown lines from one call.
        starts_.push_back(at + 2);
    }
    ScheduleRangeUpdate();
}

void TMemo::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    ScheduleRangeUpdate();
}

QString TMemo::toPlainText() const {
    QString text;
    for (size_t i = 0; i < LineCount(); ++i) {
        if (i > 0)
            text += QChar('\n');
        text += ReadableText(Line(i));
    }
    return text;
}

int TMemo::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

// Many lines may come in one go; the scroll range is worked out once after them.
void TMemo::ScheduleRangeUpdate() {
    // The flag lets one queued call serve a whole burst; UpdateScrollRange lowers it again when
    // the event loop gets there.
    if (!rangeUpdatePending_) {
        rangeUpdatePending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollRange(); }, Qt::QueuedConnection);
    }
    viewport()->update();
}

int TMemo::LineHeightInRows(size_t index, int width) const {
    QTextLayout layout(ReadableText(Line(index)), font());
    LayOut(layout, width);
    return std::max(layout.lineCount(), 1);
}

// The last line may scroll to the top of the view but no further than the lines below it fill.
void TMemo::UpdateScrollRange() {
    rangeUpdatePending_ = false;
    QScrollBar* bar = verticalScrollBar();
    // Must be read before setRange, which can change both value and maximum. A view at the end
    // then follows new lines, while one scrolled up stays put.
    const bool atBottom = bar->value() >= bar->maximum();
    const int rowHeight = fontMetrics().lineSpacing();
    const int width = std::max(1, viewport()->width() - 2 * kTextMargin);
    const int rowsInView = std::max(1, viewport()->height() / rowHeight);
    int rows = 0;
    // Measures upwards from the end and stops once a view is full, so the cost doesn't grow with
    // the transcript. With 50 one-row lines and 10 rows in view, first stops at 40; when
    // everything fits it reaches 0 and there is nothing to scroll.
    size_t first = LineCount();
    while (first > 0) {
        rows += LineHeightInRows(first - 1, width);
        if (rows > rowsInView)
            break;
        --first;
    }
    bar->setRange(0, static_cast<int>(first));
    bar->setPageStep(rowsInView);
    if (atBottom) {
        bar->setValue(bar->maximum());
    }
    viewport()->update();
}

void TMemo::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int width = std::max(1, viewport()->width() - 2 * kTextMargin);
    const int bottom = viewport()->height();
    qreal y = kTextMargin / 2;
    // Right after Clear the bar may still hold an old value past the end; the LineCount test then
    // paints nothing until the queued update runs.
    for (size_t i = static_cast<size_t>(FirstVisibleLine()); i < LineCount() && y < bottom; ++i) {
        QTextLayout layout(ReadableText(Line(i)), font());
        const qreal height = LayOut(layout, width);
        layout.draw(&painter, QPointF(kTextMargin, y));
        y += std::max(height, qreal(fontMetrics().lineSpacing()));
    }
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ScheduleRangeUpdate();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // There is no selection, so Copy takes the whole transcript; other keys go to the base class.
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(toPlainText());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("Copy all"), this,
                   [this] { QApplication::clipboard()->setText(toPlainText()); });
    menu.exec(event->globalPos());
}
