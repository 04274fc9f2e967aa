#pragma once
// The track's picture: the lines the drawing model gives, north up, with the start and end
// marks and the scale bar. What was drawn is kept in an image, and while the track grows only
// the added part of each line is drawn onto it.

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "track/track_drawing.h"

class TTrackView : public QWidget {
public:
    explicit TTrackView(track::TTrackDrawing& drawing, QWidget* parent = nullptr);
    static constexpr int kMargin = 16;
    // Lines drawn into the kept image since it was last drawn anew, for the benchmark.
    size_t SegmentsDrawn() const { return segmentsDrawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawAdded();

    track::TTrackDrawing& drawing_;
    QImage lines_;
    uint64_t generation_ = 0;
    size_t nextLine_ = 0, nextPoint_ = 0;  // the first point not yet drawn
    size_t segmentsDrawn_ = 0;
};
