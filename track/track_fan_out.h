#pragma once
// One track to several writers at once, so a capture is read a single time.

#include <vector>

#include "track/track_point.h"

namespace track {

class TTrackFanOut : public ITrackSink {
public:
    void Add(ITrackSink& sink) { sinks_.push_back(&sink); }
    void BeginSegment() override {
        for (ITrackSink* sink : sinks_) {
            sink->BeginSegment();
        }
    }
    void AddPoint(const TTrackPoint& point) override {
        for (ITrackSink* sink : sinks_) {
            sink->AddPoint(point);
        }
    }
    void EndSegment() override {
        for (ITrackSink* sink : sinks_) {
            sink->EndSegment();
        }
    }
    void Finish() override {
        for (ITrackSink* sink : sinks_) {
            sink->Finish();
        }
    }

private:
    std::vector<ITrackSink*> sinks_;
};

}  // namespace track
