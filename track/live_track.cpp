/*
 * Passes each piece of record text to both the kept copy and the builder, from a Begin that resets
 * everything to the End after which text is ignored.
 */
#include "track/live_track.h"

namespace track {

void TLiveTrack::Begin() {
    builder_.reset();
    text_.clear();
    // clear() alone may keep the capacity a long track grew to.
    text_.shrink_to_fit();
    drawing_.Clear();
    figures_ = TTrackFiguresSink{};
    fanOut_ = TTrackFanOut{};
    fanOut_.Add(drawing_);
    fanOut_.Add(figures_);
    builder_ = std::make_unique<TTrackBuilder>(fanOut_);
    ended_ = false;
    ++version_;
}

void TLiveTrack::Feed(std::string_view bytes) {
    if (ended_ || bytes.empty()) {
        return;
    }
    text_.append(bytes);
    builder_->Feed(bytes);
    ++version_;
}

void TLiveTrack::End() {
    if (ended_) {
        return;
    }
    builder_->Finish();
    ended_ = true;
    ++version_;
}

}  // namespace track
