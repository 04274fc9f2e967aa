#include "app/qt/track_view.h"

#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace {

const QColor kLine(0x1f, 0x4e, 0xa8);
const QColor kStart(0x1a, 0x8f, 0x2e);
const QColor kEnd(0xc4, 0x1e, 0x1e);

QPoint At(const track::TPixel& p) {
    return {p.x, p.y};
}

}  // namespace

TTrackView::TTrackView(track::TTrackDrawing& drawing, QWidget* parent)
    : QWidget(parent), drawing_(drawing) {
    setMinimumSize(160, 120);
    setAccessibleName(QStringLiteral("Track picture"));
    setAccessibleDescription(
        QStringLiteral("The track drawn north up, its start in green and its end in red"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTrackView::DrawAdded() {
    const auto& lines = drawing_.Lines();
    if (lines_.size() != size() || generation_ != drawing_.Generation()) {
        lines_ = QImage(size(), QImage::Format_RGB32);
        lines_.fill(Qt::white);
        generation_ = drawing_.Generation();
        nextLine_ = nextPoint_ = 0;
    }
    QPainter painter(&lines_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    std::vector<QPoint> points;
    for (; nextLine_ < lines.size(); ++nextLine_, nextPoint_ = 0) {
        const auto& line = lines[nextLine_];
        // From the last point drawn, so the line goes on from where it ended.
        const size_t from = nextPoint_ > 0 ? nextPoint_ - 1 : 0;
        if (line.size() == 1 && nextPoint_ == 0) {
            painter.drawPoint(At(line[0]));
        } else if (line.size() > from + 1) {
            points.clear();
            for (size_t i = from; i < line.size(); ++i) {
                points.push_back(At(line[i]));
            }
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
            segmentsDrawn_ += points.size() - 1;
        }
        if (nextLine_ + 1 == lines.size()) {
            nextPoint_ = line.size();
            break;
        }
    }
}

void TTrackView::paintEvent(QPaintEvent*) {
    drawing_.Layout(width(), height(), kMargin);
    DrawAdded();
    QPainter painter(this);
    painter.drawImage(0, 0, lines_);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto start = drawing_.StartMark()) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kStart);
        painter.drawEllipse(At(*start), 6, 6);
    }
    if (const auto end = drawing_.EndMark()) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kEnd);
        painter.drawRect(end->x - 5, end->y - 5, 10, 10);
    }
    painter.setPen(QPen(Qt::black, 1));
    const QFontMetrics metrics = fontMetrics();
    painter.drawText(width() - kMargin - metrics.horizontalAdvance('N'), kMargin + metrics.ascent(),
                     QStringLiteral("N"));
    if (const auto bar = drawing_.ScaleBar(width() / 3)) {
        const int x = kMargin, y = height() - kMargin / 2 - 2;
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(x, y, x + bar->pixels, y);
        painter.drawLine(x, y - 4, x, y);
        painter.drawLine(x + bar->pixels, y - 4, x + bar->pixels, y);
        painter.drawText(x + bar->pixels + 6, y + metrics.ascent() / 2 - 1,
                         QString::fromStdString(bar->label));
    }
}
