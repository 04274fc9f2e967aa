#pragma once
// The track the windows show: record text as it comes, block by block or from a capture file,
// turned into points for the picture and the figures as it comes, and kept as text so that it
// can be saved in any of the track's file types exactly as the terminal program writes them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "track/track_builder.h"
#include "track/track_drawing.h"
#include "track/track_fan_out.h"
#include "track/track_figures.h"

namespace track {

class TLiveTrack {
public:
    TLiveTrack() { Begin(); }

    // A new track; the one before is forgotten.
    void Begin();
    // Record text in any pieces, as the capture file holds it.
    void Feed(std::string_view bytes);
    // A download's block: its records and the line end the capture file puts after each block,
    // whose last record has none of its own.
    void FeedBlock(std::string_view recordText) {
        Feed(recordText);
        Feed("\r\n");
    }
    // No more text: the last point is settled and the picture fitted tightly.
    void End();

    const std::string& RecordText() const { return text_; }
    TTrackDrawing& Drawing() { return drawing_; }
    const TTrackFigures& Figures() const { return figures_.Figures(); }
    const TTrackCounts& Counts() const { return builder_->Counts(); }
    bool HasPoints() const { return drawing_.PointCount() > 0; }
    bool Ended() const { return ended_; }
    // Goes up at every change, so a window knows when to draw again.
    uint64_t Version() const { return version_; }

private:
    std::string text_;
    TTrackDrawing drawing_;
    TTrackFiguresSink figures_;
    TTrackFanOut fanOut_;
    std::unique_ptr<TTrackBuilder> builder_;
    bool ended_ = false;
    uint64_t version_ = 0;
};

}  // namespace track
