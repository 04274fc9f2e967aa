#pragma once
// Record text to track points, in constant memory. The rules:
// - sentences of one time form one cycle, and a cycle is one point. GSA, which has no time,
//   belongs to the cycle open when it comes. Within a cycle the first RMC, the first GGA or
//   GNS and the first GLL count, except that a combined (GN) talker's sentence is taken over
//   a GPS (GP) one and that over any other constellation's (TTalkerRank); repeats change
//   nothing. A sentence without a time (a receiver without a fix may leave it empty) joins
//   the open cycle unless one of its kind came already. The position comes from the GGA or
//   GNS, else the RMC, else the GLL;
// - the fix type is the receiver's own: the cycle's GSA mode when it has one (dgps when it
//   says 3D and the quality is differential); else the GGA or GNS quality, 3d with an altitude
//   and 2d without, dgps for differential; else, for RMC or GLL alone, the last dimension the
//   receiver gave, 2d before any;
// - the date comes from the cycle's RMC or a ZDA of its time, else from the last date known
//   (RMC, ZDA or an earlier point), a day later or earlier when the time of day passed
//   midnight from it;
// - points before any date wait for the first one (up to kMaxPointsWaitingForDate, then the
//   oldest is written without a date), and the date is carried back to them across midnight;
// - a cycle flagged invalid by any of its sentences is left out and counted, and ends the
//   segment; with keep_invalid it is written (when it has a position) and the segment goes on;
// - a leap second (23:59:60) has no xs:dateTime: its fix is left out and counted, and the
//   segment goes on;
// - times only grow within a segment: a point whose time is not after the one before (the
//   receiver's clock went back) starts a new segment.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "track/nmea_sentence.h"
#include "track/sentence_framer.h"
#include "track/track_point.h"

namespace track {

struct TTrackCounts {
    std::array<uint64_t, kLineKindCount> lines{};  // by TLineKind
    uint64_t points = 0;
    uint64_t points_without_date = 0;
    uint64_t invalid_fixes = 0;     // points left out (or kept, with keep_invalid) as invalid
    uint64_t leap_seconds = 0;      // fixes of a 23:59:60 left out
    uint64_t clock_steps_back = 0;  // segments begun because the time went back
    uint64_t segments = 0;

    uint64_t Lines(TLineKind kind) const { return lines[static_cast<size_t>(kind)]; }
    uint64_t SkippedLines() const;
};

struct TTrackOptions {
    bool keep_invalid = false;
};

// An hour of points at one a second.
constexpr size_t kMaxPointsWaitingForDate = 3600;

class TTrackBuilder : private TSentenceFramer::IReceiver {
public:
    // The sink must outlive the builder.
    TTrackBuilder(ITrackSink& sink, TTrackOptions options = {})
        : sink_(sink), options_(options), framer_(*this) {}

    // Bytes of record text in any pieces.
    void Feed(std::string_view bytes);
    // One line without its line end.
    void AddLine(std::string_view line);
    // Ends the input: the last line without a line end, the last point, points still waiting.
    void Finish();

    const TTrackCounts& Counts() const { return counts_; }

private:
    struct TCycle {
        std::optional<TTimeOfDay> time;
        std::optional<TSentence> rmc, fix, gll;  // fix: GGA or GNS
        std::optional<int> dimension;            // the GSA's
        std::optional<TDate> zda_date;
        unsigned seen;  // a bit per TSentenceType that came; zero as emplace() makes it
    };
    struct TDateAnchor {
        TDate date;
        TTimeOfDay time;
    };

    void OnSentence(std::string_view sentence) override;
    void OnJunk() override;
    void OnTooLong() override;

    void AddSentence(const TSentence& sentence);
    void NoteDate(TDate date, TTimeOfDay time);
    void Settle(TCycle& cycle);
    std::optional<TFixType> FixTypeOf(const TCycle& cycle, bool valid, int quality_or_zero,
                                      bool has_altitude);
    void Emit(const TTrackPoint& point);
    void BreakSegment();
    void DateWaitingPoints(TDate first_date, TTimeOfDay first_time);

    ITrackSink& sink_;
    TTrackOptions options_;
    TSentenceFramer framer_;
    TTrackCounts counts_;
    std::optional<TCycle> cycle_;
    std::optional<TDateAnchor> anchor_;
    std::optional<int> last_dimension_;  // the receiver's last word on 2D or 3D
    bool in_segment_ = false;
    std::optional<TTrackPoint> last_in_segment_;
    // Valid points before any date, each with whether a segment break came before it.
    std::deque<std::pair<TTrackPoint, bool>> waiting_;
    bool break_before_next_ = false;
    bool finished_ = false;
};

}  // namespace track
