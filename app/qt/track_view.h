#pragma once
// The track's picture: the lines the drawing model gives, north up, with the start and end
// marks and the scale bar. What was drawn is kept in an image, and while the track grows only
// the added part of each line is drawn onto it.

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "track/track_drawing.h"

class TTrackView : public QWidget {
public:
    explicit TTrackView(track::TTrackDrawing& drawing, QWidget* parent = nullptr);
    static constexpr int kMargin = 16;
    // The track grew: only what changed is painted again, unless it was laid out anew.
    void TrackGrew();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the points not drawn yet into the kept image; where they are.
    QRect DrawAdded();

    track::TTrackDrawing& drawing_;
    QImage lines_;
    uint64_t generation_ = 0;
    size_t nextLine_ = 0, nextPoint_ = 0;    // the first point not yet drawn
    std::optional<track::TPixel> endShown_;  // where the end mark was painted
};
