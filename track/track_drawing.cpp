/*
 * Keeps a track's points in degrees with their running bounds, and turns them into pixel lines
 * when Layout is called. Layout either lays everything out anew through LayOutAll, which fixes the
 * frame, scale and offsets and raises the generation, or appends just the new points through
 * LayOutFrom with the projection unchanged. The marks and the metres per pixel come from the last
 * layout, so Layout has to follow added points before they show.
 */
#include "track/track_drawing.h"

#include <algorithm>
#include <cmath>

namespace track {

std::string ScaleLabel(double metres) {
    if (metres < 1000) {
        return std::to_string(std::lround(metres)) + " m";
    }
    return std::to_string(std::lround(metres / 1000)) + " km";
}

std::optional<TScaleBar> ScaleBarFor(double metresPerPixel, int maxPixels) {
    // Written as a negation so that NaN is turned away too; the 0 that MetresPerPixel gives before
    // a layout also ends here.
    if (!(metresPerPixel > 0) || maxPixels < 1) {
        return std::nullopt;
    }
    std::optional<TScaleBar> best;
    double power = 1;
    // Up to 50,000 km: more than any track on the Earth spans.
    for (int exponent = 0; exponent <= 7; ++exponent, power *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            const double metres = step * power;
            const double pixels = metres / metresPerPixel;
            // The lengths grow from step to step, so the first that is too long leaves the longest
            // fitting one in `best`. At 3 m a pixel and 100 pixels, 200 m takes 67 and fits, 500 m
            // would take 167: the bar is 200 m.
            if (pixels > maxPixels) {
                return best;
            }
            best = TScaleBar{metres, static_cast<int>(std::lround(pixels)), ScaleLabel(metres)};
        }
    }
    return best;
}

void TTrackDrawing::BeginSegment() {
    // The segment's start is recorded by its first point, in AddDegrees, so a segment without
    // points leaves no entry.
    segmentOpen_ = false;
}

void TTrackDrawing::AddPoint(const TTrackPoint& point) {
    // Positions come in billionths of a degree; a double is precise enough for pixels.
    AddDegrees(static_cast<double>(point.latitude) / 1e9,
               static_cast<double>(point.longitude) / 1e9);
}

void TTrackDrawing::EndSegment() {
    segmentOpen_ = false;
}

void TTrackDrawing::Finish() {
    segmentOpen_ = false;
    finished_ = true;
}

void TTrackDrawing::AddDegrees(double latitude, double longitude) {
    const TDegrees p{latitude, longitude};
    if (points_.empty()) {
        // The first point sets all four sides; widening the default zeros would stretch the frame
        // to latitude and longitude 0.
        bounds_ = {latitude, latitude, longitude, longitude};
    } else {
        bounds_.south = std::min(bounds_.south, latitude);
        bounds_.north = std::max(bounds_.north, latitude);
        bounds_.west = std::min(bounds_.west, longitude);
        bounds_.east = std::max(bounds_.east, longitude);
    }
    if (!segmentOpen_) {
        segmentStarts_.push_back(points_.size());
        segmentOpen_ = true;
    }
    points_.push_back(p);
}

void TTrackDrawing::Clear() {
    *this = TTrackDrawing{};
}

// The bounds, widened to the narrowest frame, and while the track grows to twice their size,
// so that it may go on a while before the frame has to change.
TTrackDrawing::TFrame TTrackDrawing::FrameFor(bool roomToSpare) const {
    const double middleLatitude = (bounds_.south + bounds_.north) / 2;
    const double middleLongitude = (bounds_.west + bounds_.east) / 2;
    // The floor keeps the division by the cosine below bounded near the poles.
    const double cosine = std::max(std::cos(middleLatitude * 3.14159265358979323846 / 180), 0.01);
    const double least =
        (roomToSpare ? kMinimumGrowingSpanMetres : kMinimumSpanMetres) / kMetresPerDegree;
    const double grow = roomToSpare ? kGrowingRoom : 1.0;
    // A growing track that stands still gets 500 m, about 0.0045 degrees, doubled to about 1 km. A
    // degree of longitude is shorter by the cosine, so its least span in degrees is larger.
    const double latitudeSpan = std::max(bounds_.north - bounds_.south, least) * grow;
    const double longitudeSpan = std::max(bounds_.east - bounds_.west, least / cosine) * grow;
    return {middleLatitude - latitudeSpan / 2, middleLatitude + latitudeSpan / 2,
            middleLongitude - longitudeSpan / 2, middleLongitude + longitudeSpan / 2};
}

void TTrackDrawing::Layout(int width, int height, int margin) {
    const bool sameBox = laidOut_ && width == width_ && height == height_ && margin == margin_;
    if (!sameBox || laidOutFinished_ != finished_ || laidOutPoints_ > points_.size()) {
        LayOutAll(width, height, margin);
        return;
    }
    // All new points are tested before one is appended, since a single one outside the frame means
    // a new projection for the whole track.
    for (size_t i = laidOutPoints_; i < points_.size(); ++i) {
        if (!frame_.Holds(points_[i])) {
            LayOutAll(width, height, margin);
            return;
        }
    }
    LayOutFrom(laidOutPoints_);
}

void TTrackDrawing::LayOutAll(int width, int height, int margin) {
    width_ = width;
    height_ = height;
    margin_ = margin;
    laidOut_ = true;
    laidOutFinished_ = finished_;
    ++generation_;
    lines_.clear();
    laidOutSegments_ = 0;
    if (points_.empty()) {
        laidOutPoints_ = 0;
        return;
    }
    frame_ = FrameFor(!finished_);
    cosine_ =
        std::max(std::cos((frame_.south + frame_.north) / 2 * 3.14159265358979323846 / 180), 0.01);
    // Both spans are now in degrees of latitude, so one scale serves both directions.
    const double across = (frame_.east - frame_.west) * cosine_;
    const double down = frame_.north - frame_.south;
    // At least one pixel, so that margins wider than the box do not give a zero or negative scale.
    const double roomAcross = std::max(1, width - 2 * margin);
    const double roomDown = std::max(1, height - 2 * margin);
    // The tighter direction sets the scale and the other is centred. In a 400 x 200 box with
    // margin 10, spans of 0.02 across and 0.01 down allow 19000 and 18000; at 18000 the track is
    // 360 wide, so left_ is 10 + (380 - 360) / 2 = 20.
    scale_ = std::min(roomAcross / across, roomDown / down);
    left_ = margin + (roomAcross - across * scale_) / 2;
    top_ = margin + (roomDown - down * scale_) / 2;
    LayOutFrom(0);
}

TPixel TTrackDrawing::Project(const TDegrees& p) const {
    return {static_cast<int>(std::lround(left_ + (p.longitude - frame_.west) * cosine_ * scale_)),
            static_cast<int>(std::lround(top_ + (frame_.north - p.latitude) * scale_))};
}

// A point in the pixel of the one drawn before it adds nothing to the line.
void TTrackDrawing::LayOutFrom(size_t first) {
    for (size_t i = first; i < points_.size(); ++i) {
        // Index 0 is the first segment's start, so lines_ has a line before back() is used below.
        // laidOutSegments_ carries over between calls, so an appended point continues its
        // segment's line.
        if (laidOutSegments_ < segmentStarts_.size() && segmentStarts_[laidOutSegments_] == i) {
            lines_.emplace_back();
            ++laidOutSegments_;
        }
        const TPixel pixel = Project(points_[i]);
        std::vector<TPixel>& line = lines_.back();
        if (line.empty() || line.back() != pixel) {
            line.push_back(pixel);
        }
    }
    laidOutPoints_ = points_.size();
}

std::optional<TPixel> TTrackDrawing::StartMark() const {
    if (!laidOut_ || laidOutPoints_ == 0) {
        return std::nullopt;
    }
    return Project(points_.front());
}

std::optional<TPixel> TTrackDrawing::EndMark() const {
    if (!laidOut_ || laidOutPoints_ == 0) {
        return std::nullopt;
    }
    // The last point laid out, not the last added: later ones may lie outside the frame.
    return Project(points_[laidOutPoints_ - 1]);
}

double TTrackDrawing::MetresPerPixel() const {
    // Metres per degree over pixels per degree: at 18000 it is about 6.2 m. The test also avoids
    // dividing by the initial scale of 0.
    return laidOut_ && laidOutPoints_ > 0 ? kMetresPerDegree / scale_ : 0;
}

}  // namespace track
