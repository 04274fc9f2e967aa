#include "COM/record_sinks.h"

#include <algorithm>

#include "COM/capture_file.h"

namespace com {

void TRecordSinks::Add(IRecordSink& sink) {
    if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) {
        sinks_.push_back(&sink);
    }
}

void TRecordSinks::Remove(IRecordSink& sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
}

void TRecordSinks::ToTranscript(std::string_view recordText) {
    if (shown_) {
        host_.AddLine(recordText);
    }
}

void TRecordSinks::ToStores(std::string_view recordText) {
    if (!capturePath_.empty()) {
        AppendBlockToCapture(capturePath_, recordText);
    }
    const std::vector<IRecordSink*> sinks = sinks_;
    for (IRecordSink* sink : sinks) {
        sink->Records(recordText);
    }
}

}  // namespace com
