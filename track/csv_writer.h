#pragma once
// CSV (RFC 4180): a header row, then one row per point. Every field is a number, a time or
// empty, so none needs quoting. The time is ISO 8601 in UTC; without a date, the time of day.

#include "track/text_output.h"

namespace track {

class TCsvWriter : public TBufferedTrackWriter {
public:
    explicit TCsvWriter(ITextOutput& output);
    void BeginSegment() override { ++segment_; }
    void AddPoint(const TTrackPoint& point) override;
    void EndSegment() override {}
    void Finish() override { Flush(); }

private:
    int64_t segment_ = 0;
};

}  // namespace track
