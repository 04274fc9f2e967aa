/*
 * Turns raw bytes into dated points and segments for the sink. Feed cuts the bytes into lines,
 * AddLine parses and counts them, and AddFix gathers sentences of one time in pending_. A pending
 * point is settled when a sentence that cannot join it arrives, or at Finish. Settling fixes the
 * date and validity, then emits the point or queues it until a date is known. Finish must follow
 * the last Feed, or the last point and the queue never reach the sink.
 */
#include "track/track_builder.h"

namespace track {

namespace {

// Time that goes back by more than this between points means midnight passed; a smaller step
// back is a late sentence, not a new day.
constexpr int kHalfDaySeconds = 12 * 3600;

// From 86390 s to 5 s, 5 + 43200 is below 86390, so midnight passed; from 100 s to 99 s it is not.
// A step back of exactly half a day does not count.
bool WentPastMidnight(TTimeOfDay before, TTimeOfDay after) {
    return after.seconds + kHalfDaySeconds < before.seconds;
}

}  // namespace

uint64_t TTrackCounts::SkippedLines() const {
    uint64_t skipped = 0;
    for (size_t kind = 0; kind < lines.size(); ++kind) {
        // Other sentences are well formed and merely unused, so they do not count as skipped.
        // Blank lines have their own counter and are not in this array.
        if (kind != static_cast<size_t>(TLineKind::Fix) &&
            kind != static_cast<size_t>(TLineKind::OtherSentence)) {
            skipped += lines[kind];
        }
    }
    return skipped;
}

void TTrackBuilder::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // The extra byte leaves room for a CR, so 1024 characters plus CR still fit. The test runs
        // before appending, so line_ never grows past this limit however long the input line is.
        if (line_.size() + piece.size() > kMaxLineLength + 1) {
            line_too_long_ = true;
            line_.clear();
        } else if (!line_too_long_) {
            line_.append(piece);
        }
        // No LF yet: the partial line, or the too-long flag, stays for the next call. The flag
        // keeps the rest of a long line from being taken as a new one.
        if (end == std::string_view::npos) {
            return;
        }
        bytes.remove_prefix(end + 1);
        if (line_too_long_) {
            ++counts_.lines[static_cast<size_t>(TLineKind::TooLong)];
        } else {
            std::string_view line = line_;
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            AddLine(line);
        }
        line_.clear();
        line_too_long_ = false;
    }
}

void TTrackBuilder::AddLine(std::string_view line) {
    if (line.empty()) {
        ++counts_.blank_lines;
        return;
    }
    const TLine parsed = ParseNmeaLine(line);
    ++counts_.lines[static_cast<size_t>(parsed.kind)];
    if (parsed.kind == TLineKind::Fix) {
        AddFix(parsed.fix);
    }
}

void TTrackBuilder::AddFix(const TFix& fix) {
    if (pending_) {
        TPending& pending = *pending_;
        // A sentence without a time never matches, so it starts its own point.
        const bool same_time = fix.time && pending.has_time && pending.point.time == *fix.time;
        const bool seen = fix.source == TFix::Source::Rmc ? pending.has_rmc : pending.has_gga;
        if (same_time && !seen) {
            Merge(pending, fix);
            return;
        }
        Settle(pending);
    }
    pending_.emplace();
    Merge(*pending_, fix);
}

void TTrackBuilder::Merge(TPending& pending, const TFix& fix) {
    TTrackPoint& point = pending.point;
    const bool first = !pending.has_rmc && !pending.has_gga;
    // Both sentences must be valid: status A followed by quality 0 gives an invalid point, in
    // either order.
    point.valid = (first || point.valid) && fix.valid;
    if (fix.time) {
        point.time = *fix.time;
        pending.has_time = true;
    }
    // Both sentences give the same fix; the GGA's position is taken when both have one.
    if (fix.latitude && (!pending.has_position || fix.source == TFix::Source::Gga)) {
        point.latitude = *fix.latitude;
        point.longitude = *fix.longitude;
        pending.has_position = true;
    }
    if (fix.source == TFix::Source::Rmc) {
        pending.has_rmc = true;
        if (fix.date) {
            point.date = fix.date;
            pending.has_rmc_date = true;
        }
        point.speed_knots = fix.speed_knots;
        point.course_degrees = fix.course_degrees;
    } else {
        pending.has_gga = true;
        point.quality = fix.quality;
        point.satellites = fix.satellites;
        point.hdop = fix.hdop;
        point.altitude_m = fix.altitude_m;
        point.geoid_separation_m = fix.geoid_separation_m;
    }
}

// Dating comes before the validity check, so an invalid point that is left out can still supply
// the date or show that midnight passed.
void TTrackBuilder::Settle(TPending& pending) {
    TTrackPoint& point = pending.point;
    // The date first, from every point with a time, valid or not.
    const std::optional<TDate> rmc_date = pending.has_rmc_date ? point.date : std::nullopt;
    point.date.reset();
    if (pending.has_time) {
        if (rmc_date) {
            // The queue is older than this point, so it is dated and emitted before date_ is set
            // and this point goes out.
            if (!date_) {
                DateWaitingPoints(*rmc_date, point.time);
            }
            date_ = rmc_date;
        } else if (date_ && WentPastMidnight(last_time_, point.time)) {
            date_ = AddDays(*date_, 1);
        }
        if (date_) {
            point.date = date_;
            last_time_ = point.time;
        }
    }

    const bool written =
        point.valid || (options_.keep_invalid && pending.has_position && pending.has_time);
    if (!point.valid) {
        ++counts_.invalid_fixes;
    }
    if (!written) {
        // The break is remembered, not sent at once, because earlier points may still be queued
        // and must reach the sink first.
        break_before_next_ = true;
        return;
    }
    const bool break_before = break_before_next_;
    break_before_next_ = false;
    if (!date_) {
        waiting_.emplace_back(point, break_before);
        // The 3601st waiting point pushes out the oldest, undated, which bounds memory. Its break
        // flag goes with it, so the segment still ends in the right place.
        if (waiting_.size() > kMaxPointsWaitingForDate) {
            if (waiting_.front().second) {
                BreakSegment();
            }
            Emit(waiting_.front().first);
            waiting_.pop_front();
        }
        return;
    }
    if (break_before) {
        BreakSegment();
    }
    Emit(point);
}

void TTrackBuilder::DateWaitingPoints(TDate first_date, TTimeOfDay first_time) {
    TDate date = first_date;
    TTimeOfDay later = first_time;
    // Walks from newest to oldest, comparing each point with the one after it. If the first dated
    // point is 00:00:05 on 2 March, a waiting point at 23:59:58 gets 1 March, and so do those
    // before it until another midnight is crossed.
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
        if (WentPastMidnight(it->first.time, later)) {
            date = AddDays(date, -1);
        }
        it->first.date = date;
        later = it->first.time;
    }
    for (auto& [point, break_before] : waiting_) {
        if (break_before) {
            BreakSegment();
        }
        Emit(point);
    }
    waiting_.clear();
}

void TTrackBuilder::BreakSegment() {
    if (in_segment_) {
        sink_.EndSegment();
    }
    in_segment_ = false;
}

void TTrackBuilder::Emit(const TTrackPoint& point) {
    // A segment opens with its first point, so the sink never gets an empty one, and repeated
    // breaks do nothing.
    if (!in_segment_) {
        sink_.BeginSegment();
        ++counts_.segments;
        in_segment_ = true;
    }
    sink_.AddPoint(point);
    ++counts_.points;
    if (!point.date) {
        ++counts_.points_without_date;
    }
}

// The order matters: the unfinished line may complete the pending point, and settling that point
// may date the queue. Whatever is still queued then goes out undated, before the segment and the
// sink are closed. A second call does nothing, so the sink is finished once.
void TTrackBuilder::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (line_too_long_) {
        ++counts_.lines[static_cast<size_t>(TLineKind::TooLong)];
    } else if (!line_.empty()) {
        std::string_view line = line_;
        if (line.back() == '\r') {
            line.remove_suffix(1);
        }
        AddLine(line);
    }
    line_.clear();
    if (pending_) {
        Settle(*pending_);
        pending_.reset();
    }
    for (auto& [point, break_before] : waiting_) {
        if (break_before) {
            BreakSegment();
        }
        Emit(point);
    }
    waiting_.clear();
    BreakSegment();
    sink_.Finish();
}

}  // namespace track
