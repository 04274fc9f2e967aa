#pragma once
// The track as a picture, for the windows: the points projected north up (equirectangular, the
// longitude scaled by the cosine of the frame's middle latitude), fitted into a rectangle with
// a margin, and reduced to what a pixel can show, so that a long track draws in a few
// milliseconds. It also places the start and end marks and picks the scale bar's round length.
// The shells draw only the lines and the text it gives them.
//
// While the track grows, its frame keeps room to spare: new points are laid out alone and
// appended, and the whole is laid out anew only when the track leaves the frame, so a shell can
// draw what was added onto what it drew before. A finished track is fitted tightly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "track/track_point.h"

namespace track {

struct TPixel {
    int x = 0, y = 0;  // y grows downwards
    bool operator==(const TPixel&) const = default;
};

struct TScaleBar {
    double metres = 0;  // 1, 2 or 5 times a power of ten
    int pixels = 0;
    std::string label;  // "500 m", "2 km"
    bool operator==(const TScaleBar&) const = default;
};

// Metres along a meridian per degree of latitude, on the mean Earth radius.
constexpr double kMetresPerDegree = 6371008.8 * 3.14159265358979323846 / 180.0;

// The longest round length that is at most `maxPixels` long at `metresPerPixel`; none when not
// even a metre is.
std::optional<TScaleBar> ScaleBarFor(double metresPerPixel, int maxPixels);
// "20 m", "1 km", "50 km".
std::string ScaleLabel(double metres);

class TTrackDrawing : public ITrackSink {
public:
    // The narrowest frame, so that a track standing still still has a scale.
    static constexpr double kMinimumSpanMetres = 20.0;
    // While the track grows: the narrowest frame, and how much wider than the track it is, so
    // that the frame changes only every time the track doubles.
    static constexpr double kMinimumGrowingSpanMetres = 500.0;
    static constexpr double kGrowingRoom = 2.0;

    // ITrackSink; Finish marks the track whole, so the next layout fits it tightly.
    void BeginSegment() override;
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override;
    void Finish() override;

    // A point in degrees; north and east positive.
    void AddDegrees(double latitude, double longitude);
    void Clear();

    size_t PointCount() const { return points_.size(); }
    size_t SegmentCount() const { return segmentStarts_.size(); }
    bool Finished() const { return finished_; }

    // Lays the track out in a width x height rectangle, `margin` pixels in from each side.
    // Cheap when nothing changed; new points inside the frame are laid out alone.
    void Layout(int width, int height, int margin);

    // After Layout: each segment's line, in pixels; a segment of one point is one pixel.
    const std::vector<std::vector<TPixel>>& Lines() const { return lines_; }
    // Goes up whenever everything was laid out anew (a new size, frame or track): what a shell
    // drew before is then to be drawn again from the start.
    uint64_t Generation() const { return generation_; }
    // The first and the last point, where the marks go; none without points.
    std::optional<TPixel> StartMark() const;
    std::optional<TPixel> EndMark() const;
    // Ground metres one pixel shows; 0 before a layout with points.
    double MetresPerPixel() const;
    std::optional<TScaleBar> ScaleBar(int maxPixels) const {
        return ScaleBarFor(MetresPerPixel(), maxPixels);
    }

private:
    struct TDegrees {
        double latitude, longitude;
    };
    struct TFrame {
        double south = 0, north = 0, west = 0, east = 0;
        bool Holds(const TDegrees& p) const {
            return p.latitude >= south && p.latitude <= north && p.longitude >= west &&
                   p.longitude <= east;
        }
    };
    TFrame FrameFor(bool roomToSpare) const;
    void LayOutAll(int width, int height, int margin);
    void LayOutFrom(size_t first);
    TPixel Project(const TDegrees& p) const;

    std::vector<TDegrees> points_;
    std::vector<size_t> segmentStarts_;  // index of each segment's first point
    bool segmentOpen_ = false;
    bool finished_ = false;
    TFrame bounds_;  // of every point

    // The layout.
    std::vector<std::vector<TPixel>> lines_;
    uint64_t generation_ = 0;
    bool laidOut_ = false;
    bool laidOutFinished_ = false;
    size_t laidOutPoints_ = 0;
    size_t laidOutSegments_ = 0;
    int width_ = 0, height_ = 0, margin_ = 0;
    TFrame frame_;
    double scale_ = 0;  // pixels per degree of latitude
    double cosine_ = 1;
    double left_ = 0, top_ = 0;
};

}  // namespace track
