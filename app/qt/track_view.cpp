/*
 * Paints the track from a kept image of its lines, with the marks, the north sign and the scale
 * bar painted over it each time. TrackGrew only works out which area is out of date and asks for a
 * paint; paintEvent then calls DrawAdded, which draws the new points into the image and moves
 * nextLine_ and nextPoint_ on. A new widget size or a new generation of the drawing voids the
 * image and starts it from the first point. Both entry points lay the drawing out first, so its
 * lines fit the current size.
 */
#include "app/qt/track_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <vector>

namespace {

const QColor kLine(0x1f, 0x4e, 0xa8);
const QColor kStart(0x1a, 0x8f, 0x2e);
const QColor kEnd(0xc4, 0x1e, 0x1e);

QPoint At(const track::TPixel& p) {
    return {p.x, p.y};
}

// Around a mark or a line's point: the pen's width and the marks' size.
constexpr int kMarkReach = 9;

// A square of 2 * 9 + 1 = 19 pixels with the point in its middle: (50, 40) gives 41 to 59 across
// and 31 to 49 down. The marks, which reach about 6 or 7 pixels from their centre, fit inside.
QRect Around(QPoint p) {
    return {p.x() - kMarkReach, p.y() - kMarkReach, 2 * kMarkReach + 1, 2 * kMarkReach + 1};
}

}  // namespace

TTrackView::TTrackView(track::TTrackDrawing& drawing, QWidget* parent)
    : QWidget(parent), drawing_(drawing) {
    setMinimumSize(160, 120);
    setAccessibleName(QStringLiteral("Track picture"));
    setAccessibleDescription(
        QStringLiteral("The track drawn north up, its start in green and its end in red"));
    // Qt does not clear the background first, so paintEvent has to cover all it is asked to paint;
    // the white-filled image does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TTrackView::DrawAdded() {
    const auto& lines = drawing_.Lines();
    // Pixels drawn for another size or generation no longer match the points, so all is drawn
    // again from the first one.
    if (lines_.size() != size() || generation_ != drawing_.Generation()) {
        if (lines_.size() != size()) {
            lines_ = QImage(size(), QImage::Format_RGB32);
        }
        lines_.fill(Qt::white);
        generation_ = drawing_.Generation();
        nextLine_ = nextPoint_ = 0;
    }
    QPainter painter(&lines_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    std::vector<QPoint> points;
    QRect drawn;
    for (; nextLine_ < lines.size(); ++nextLine_, nextPoint_ = 0) {
        const auto& line = lines[nextLine_];
        // From the last point drawn, so the line goes on from where it ended.
        const size_t from = nextPoint_ > 0 ? nextPoint_ - 1 : 0;
        // A line of one point has no segment to draw, so it shows as a dot. When a second point
        // comes, nextPoint_ is 1, `from` is 0 and the segment starts at that dot.
        if (line.size() == 1 && nextPoint_ == 0) {
            painter.drawPoint(At(line[0]));
            drawn |= Around(At(line[0]));
        } else if (line.size() > from + 1) {
            points.clear();
            for (size_t i = from; i < line.size(); ++i) {
                points.push_back(At(line[i]));
                // Joining rectangles gives the one that bounds them all, so the segments between
                // the points are covered too.
                drawn |= Around(points.back());
            }
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        // The last line may still grow, so nextLine_ stays on it and only nextPoint_ moves to its
        // end. Stepping past it would lose the points added later.
        if (nextLine_ + 1 == lines.size()) {
            nextPoint_ = line.size();
            break;
        }
    }
    return drawn;
}

// Leaves nextLine_ and nextPoint_ alone, as only DrawAdded moves them. Several calls before one
// paint therefore each count all the points still undrawn.
void TTrackView::TrackGrew() {
    drawing_.Layout(width(), height(), kMargin);
    if (lines_.size() != size() || generation_ != drawing_.Generation()) {
        update();
        return;
    }
    QRect changed;
    const auto add = [&](const track::TPixel& p) { changed |= Around(At(p)); };
    const auto& lines = drawing_.Lines();
    for (size_t l = nextLine_; l < lines.size(); ++l) {
        const size_t from = l == nextLine_ && nextPoint_ > 0 ? nextPoint_ - 1 : 0;
        for (size_t i = from; i < lines[l].size(); ++i) {
            add(lines[l][i]);
        }
    }
    // The end mark's old place is painted again as well, or the mark would be left standing there.
    if (endShown_) {
        add(*endShown_);
    }
    if (const auto end = drawing_.EndMark()) {
        add(*end);
    }
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void TTrackView::paintEvent(QPaintEvent* event) {
    drawing_.Layout(width(), height(), kMargin);
    // Points that came after this paint was asked for are drawn too: where they fall outside
    // it, and where the end mark moved meanwhile, another paint follows.
    QRect late = DrawAdded();
    const auto end = drawing_.EndMark();
    // The area asked for was worked out with an earlier end mark, so both its old and its new
    // place have to be painted.
    if (end && endShown_ && *end != *endShown_) {
        late |= Around(At(*end)) | Around(At(*endShown_));
    }
    // The region may be several rectangles: what of it lies outside them is painted next.
    if (const QRegion outside = QRegion(late) - event->region(); !outside.isEmpty()) {
        update(outside);
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The image holds only the lines. The marks go on top of it here, so a moving end mark never
    // has to be wiped out of the image.
    painter.drawImage(event->rect().topLeft(), lines_, event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto start = drawing_.StartMark()) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kStart);
        painter.drawEllipse(At(*start), 6, 6);
    }
    if (end) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kEnd);
        painter.drawRect(end->x - 5, end->y - 5, 10, 10);
    }
    endShown_ = end;
    // The text only where it is to be painted again: its layout costs more than the rest.
    const QFontMetrics metrics = fontMetrics();
    const QRect north(width() - kMargin - metrics.horizontalAdvance('N'), kMargin,
                      metrics.horizontalAdvance('N'), metrics.height());
    if (event->rect().intersects(north)) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawText(north.left(), kMargin + metrics.ascent(), QStringLiteral("N"));
    }
    const auto bar = drawing_.ScaleBar(width() / 3);
    // With a margin of 16 the bar lies 10 pixels above the lower edge, at 110 in a view 120 high.
    // Its end ticks rise 4 pixels from there.
    const int barY = height() - kMargin / 2 - 2;
    if (bar && event->rect().intersects(QRect(0, barY - metrics.height(), width(), height()))) {
        const int x = kMargin;
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(x, barY, x + bar->pixels, barY);
        painter.drawLine(x, barY - 4, x, barY);
        painter.drawLine(x + bar->pixels, barY - 4, x + bar->pixels, barY);
        painter.drawText(x + bar->pixels + 6, barY + metrics.ascent() / 2 - 1,
                         QString::fromStdString(bar->label));
    }
}
