#pragma once
// Record text to track points, one line at a time and in constant memory. The rules:
// - an RMC and a GGA with the same time are one point; a second sentence of the same kind for
//   that time starts another point;
// - the date comes from the last RMC; a point without one takes that date, a day later when its
//   time of day went back (midnight passed);
// - points before any date wait for the first one (up to kMaxPointsWaitingForDate, then the
//   oldest is written without a date), and the date is carried back to them across midnight;
// - a point flagged invalid by either sentence is left out and counted, and ends the segment;
//   with keep_invalid it is written (when it has a position) and the segment goes on.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "track/nmea_sentence.h"
#include "track/track_point.h"

namespace track {

struct TTrackCounts {
    std::array<uint64_t, kLineKindCount> lines{};  // by TLineKind
    uint64_t blank_lines = 0;
    uint64_t points = 0;
    uint64_t points_without_date = 0;
    uint64_t invalid_fixes = 0;  // points left out (or kept, with keep_invalid) as invalid
    uint64_t segments = 0;

    uint64_t Lines(TLineKind kind) const { return lines[static_cast<size_t>(kind)]; }
    uint64_t SkippedLines() const;
};

struct TTrackOptions {
    bool keep_invalid = false;
};

// A line longer than this is no sentence (NMEA allows 82 characters); it is counted, not kept.
constexpr size_t kMaxLineLength = 1024;
// An hour of points at one a second.
constexpr size_t kMaxPointsWaitingForDate = 3600;

class TTrackBuilder {
public:
    // The sink must outlive the builder.
    TTrackBuilder(ITrackSink& sink, TTrackOptions options = {}) : sink_(sink), options_(options) {}

    // Bytes of record text in any pieces; lines end in LF, a CR before it is dropped.
    void Feed(std::string_view bytes);
    // One line without its line end.
    void AddLine(std::string_view line);
    // Ends the input: the last line without a line end, the last point, points still waiting.
    void Finish();

    const TTrackCounts& Counts() const { return counts_; }

private:
    struct TPending {
        TTrackPoint point;
        bool has_position = false, has_rmc = false, has_gga = false, has_time = false;
        bool has_rmc_date = false;
    };
    void AddFix(const TFix& fix);
    void Merge(TPending& pending, const TFix& fix);
    void Settle(TPending& pending);
    void Emit(const TTrackPoint& point);
    void BreakSegment();
    void DateWaitingPoints(TDate first_date, TTimeOfDay first_time);

    ITrackSink& sink_;
    TTrackOptions options_;
    TTrackCounts counts_;
    std::string line_;
    bool line_too_long_ = false;
    std::optional<TPending> pending_;
    // The date of the last settled point and its time, for midnight.
    std::optional<TDate> date_;
    TTimeOfDay last_time_;
    bool in_segment_ = false;
    // Valid points before any date, each with whether a segment break came before it.
    std::deque<std::pair<TTrackPoint, bool>> waiting_;
    bool break_before_next_ = false;
    bool finished_ = false;
};

}  // namespace track
