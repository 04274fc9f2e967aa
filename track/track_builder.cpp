/*
 * Turns raw record bytes into dated track points for a sink. Feed and AddLine push text through
 * the framer, which calls back OnSentence, OnJunk and OnTooLong; parsed sentences gather in the
 * open cycle, and one that does not belong to it makes Settle turn that cycle into a point. Settle
 * dates the point from anchor_, the last known date and time, and either parks it in waiting_ or
 * hands it to Emit, which opens and closes segments. Finish has to be called at the end, or the
 * last cycle and the waiting points stay unwritten.
 */
#include "track/track_builder.h"

namespace track {

namespace {

// Time that goes back by more than this means midnight passed; a smaller step back is the
// receiver's clock going back, not a new day.
constexpr int kHalfDaySeconds = 12 * 3600;

// From 23:59:50 to 00:00:05 is 86390 to 5, and 5 + 43200 < 86390, so midnight passed; from
// 12:00:05 to 12:00:00 it did not. A step back of exactly twelve hours does not count either.
bool WentPastMidnight(TTimeOfDay before, TTimeOfDay after) {
    return after.seconds + kHalfDaySeconds < before.seconds;
}

bool IsDifferential(int quality) {
    return quality == 2 || quality == 4 || quality == 5;  // DGPS, RTK fixed, RTK float
}

// Whether `later` comes after `earlier` in time.
bool ComesAfter(const TTrackPoint& earlier, const TTrackPoint& later) {
    if (earlier.date && later.date) {
        return SecondsBetween({*earlier.date, earlier.time}, {*later.date, later.time}) > 0;
    }
    if (!earlier.date && !later.date) {
        return later.time > earlier.time || WentPastMidnight(earlier.time, later.time);
    }
    return true;  // only past the bound of points waiting for a date
}

// A cycle takes a sentence of a kind it has not got, or a better talker's.
void Offer(std::optional<TSentence>& slot, const TSentence& sentence) {
    // A lower rank is the better talker; the strict comparison leaves the first of equals in
    // place.
    if (!slot || sentence.talker < slot->talker) {
        slot = sentence;
    }
}

}  // namespace

uint64_t TTrackCounts::SkippedLines() const {
    uint64_t skipped = 0;
    for (size_t kind = 0; kind < lines.size(); ++kind) {
        // A kind added to TLineKind counts as skipped unless it is excepted here.
        if (kind != static_cast<size_t>(TLineKind::Used) &&
            kind != static_cast<size_t>(TLineKind::OtherSentence)) {
            skipped += lines[kind];
        }
    }
    return skipped;
}

void TTrackBuilder::Feed(std::string_view bytes) {
    framer_.Feed(bytes);
}

void TTrackBuilder::AddLine(std::string_view line) {
    framer_.Feed(line);
    framer_.EndLine();
}

void TTrackBuilder::OnSentence(std::string_view sentence) {
    const TLine parsed = ParseNmeaLine(sentence);
    ++counts_.lines[static_cast<size_t>(parsed.kind)];
    if (parsed.kind == TLineKind::Used) {
        AddSentence(parsed.sentence);
    }
}

void TTrackBuilder::OnJunk() {
    ++counts_.lines[static_cast<size_t>(TLineKind::NotNmea)];
}

void TTrackBuilder::OnTooLong() {
    ++counts_.lines[static_cast<size_t>(TLineKind::TooLong)];
}

void TTrackBuilder::AddSentence(const TSentence& s) {
    if (s.type == TSentenceType::Zda) {
        if (s.date && s.time) {
            // A ZDA of the open cycle's time is kept in the cycle, where an RMC's date goes before
            // it. Another one moves the anchor at once, ahead of the cycle still open; Settle
            // allows for that by stepping a day back.
            if (cycle_ && cycle_->time == s.time) {
                cycle_->zda_date = s.date;
            } else {
                NoteDate(*s.date, *s.time);
            }
        }
        return;
    }
    const unsigned bit = 1u << static_cast<unsigned>(s.type);
    // A GSA that came first has opened a cycle without a time; the next RMC, GGA, GNS or GLL joins
    // it whatever its time, instead of settling it.
    const bool gsa_only = cycle_ && !cycle_->rmc && !cycle_->fix && !cycle_->gll;
    if (s.type != TSentenceType::Gsa) {
        const bool same_time = cycle_ && cycle_->time && s.time && *cycle_->time == *s.time;
        const bool joins_untimed = cycle_ && !s.time && (cycle_->seen & bit) == 0;
        if (!same_time && !gsa_only && !joins_untimed) {
            if (cycle_) {
                Settle(*cycle_);
            }
            cycle_.reset();
        }
    }
    if (!cycle_) {
        // emplace() value-initialises the cycle, which is what zeroes `seen`; a plain
        // default-initialised TCycle would leave it indeterminate.
        cycle_.emplace();
    }
    TCycle& cycle = *cycle_;
    cycle.seen |= bit;
    if (s.time && !cycle.time) {
        cycle.time = s.time;
    }
    switch (s.type) {
        case TSentenceType::Rmc:
            Offer(cycle.rmc, s);
            break;
        case TSentenceType::Gga:
        case TSentenceType::Gns:
            Offer(cycle.fix, s);
            break;
        case TSentenceType::Gll:
            Offer(cycle.gll, s);
            break;
        case TSentenceType::Gsa:
            // One GSA per constellation: the highest dimension is the fix's.
            cycle.dimension = std::max(cycle.dimension.value_or(0), *s.dimension);
            break;
        case TSentenceType::Zda:
            break;
    }
}

void TTrackBuilder::NoteDate(TDate date, TTimeOfDay time) {
    // The waiting points are dated before the anchor is set, and at most once: anchor_ is never
    // cleared, and with an anchor Settle parks no more points.
    if (!anchor_) {
        DateWaitingPoints(date, time);
    }
    anchor_ = TDateAnchor{date, time};
}

std::optional<TFixType> TTrackBuilder::FixTypeOf(const TCycle& cycle, bool valid, int quality,
                                                 bool has_altitude) {
    if (!valid) {
        // After an invalid cycle an RMC or GLL alone starts from 2D again, not from the dimension
        // before the outage.
        last_dimension_.reset();
        return TFixType::None;
    }
    // A GSA mode below 2 gives no dimension, so the quality decides below as if no GSA had come.
    if (cycle.dimension && *cycle.dimension >= 2) {
        last_dimension_ = cycle.dimension;
        if (*cycle.dimension == 2) {
            return TFixType::TwoD;
        }
        return cycle.fix && IsDifferential(quality) ? TFixType::Dgps : TFixType::ThreeD;
    }
    if (cycle.fix) {
        last_dimension_ = has_altitude ? 3 : 2;
        if (IsDifferential(quality)) {
            return TFixType::Dgps;
        }
        if (quality == 3) {
            return TFixType::Pps;
        }
        if (quality == 1) {
            return has_altitude ? TFixType::ThreeD : TFixType::TwoD;
        }
        return std::nullopt;  // dead reckoning, manual, simulated: GPX has no name
    }
    // An empty last_dimension_ compares unequal to 3 and so gives 2D.
    return last_dimension_ == 3 ? TFixType::ThreeD : TFixType::TwoD;
}

void TTrackBuilder::Settle(TCycle& cycle) {
    if (!cycle.rmc && !cycle.fix && !cycle.gll) {
        return;  // a GSA alone
    }
    TTrackPoint point;
    point.valid = (!cycle.rmc || cycle.rmc->valid) && (!cycle.fix || cycle.fix->valid) &&
                  (!cycle.gll || cycle.gll->valid);
    const TSentence* position = nullptr;
    for (const std::optional<TSentence>* source : {&cycle.fix, &cycle.rmc, &cycle.gll}) {
        if (!position && *source && (*source)->latitude) {
            position = &**source;
        }
    }
    if (position) {
        point.latitude = *position->latitude;
        point.longitude = *position->longitude;
    }
    if (cycle.rmc) {
        point.speed_knots = cycle.rmc->speed_knots;
        point.course_degrees = cycle.rmc->course_degrees;
    }
    if (cycle.fix) {
        point.quality = cycle.fix->quality;
        point.satellites = cycle.fix->satellites;
        point.hdop = cycle.fix->hdop;
        point.altitude_m = cycle.fix->altitude_m;
        point.geoid_separation_m = cycle.fix->geoid_separation_m;
    }
    point.fix_type =
        FixTypeOf(cycle, point.valid, point.quality.value_or(0), point.altitude_m.has_value());

    // The date first, from every cycle with a time, valid or not.
    if (cycle.time) {
        point.time = *cycle.time;
        const std::optional<TDate> own =
            cycle.rmc && cycle.rmc->date ? cycle.rmc->date : cycle.zda_date;
        // NoteDate may release the waiting points, so it has to run before this point is emitted
        // to keep them in order.
        if (own) {
            NoteDate(*own, point.time);
        } else if (anchor_) {
            // With the anchor at 23:59:58 on the 1st, a point at 00:00:01 gets the 2nd. With a
            // ZDA's anchor at 00:00:01 on the 2nd, the 23:59:59 cycle settled after it gets the
            // 1st.
            TDate date = anchor_->date;
            if (WentPastMidnight(anchor_->time, point.time)) {
                date = AddDays(date, 1);
            } else if (WentPastMidnight(point.time, anchor_->time)) {
                date = AddDays(date, -1);
            }
            // The anchor moves along with the points so that neighbours are compared. Left at
            // 01:00, it would make a point at 14:00 look like the day before: 3600 + 43200 <
            // 50400.
            anchor_ = TDateAnchor{date, point.time};
        }
        if (anchor_) {
            point.date = anchor_->date;
        }
    }

    const bool written =
        point.valid || (options_.keep_invalid && position && cycle.time.has_value());
    if (!point.valid) {
        ++counts_.invalid_fixes;
    }
    if (!written) {
        // The break is only noted here and made when the next point is written, or carried with
        // that point while it waits.
        break_before_next_ = true;
        return;
    }
    // Returning before break_before_next_ is read keeps a pending break for the next point. The
    // anchor has already moved to 86400, so 00:00:00 after it still becomes the next day.
    if (point.time.seconds >= 86400) {
        ++counts_.leap_seconds;
        return;
    }
    const bool break_before = break_before_next_;
    break_before_next_ = false;
    if (!anchor_) {
        waiting_.emplace_back(point, break_before);
        // The 3601st waiting point pushes out the oldest, which goes to the sink without a date.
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
    // Walks back from the first dated moment, then emits oldest first. With the date the 2nd at
    // 00:00:00, a point at 23:59:59 gets the 1st, and one at 23:59:58 before it stays on the 1st.
    TDate date = first_date;
    TTimeOfDay later = first_time;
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
    // Harmless with no segment open, so breaks in a row send the sink one EndSegment. Forgetting
    // the last point means times are not compared across a break.
    if (in_segment_) {
        sink_.EndSegment();
    }
    in_segment_ = false;
    last_in_segment_.reset();
}

void TTrackBuilder::Emit(const TTrackPoint& point) {
    // An equal time is not after either, so a repeated time also starts a new segment and is
    // counted.
    if (last_in_segment_ && !ComesAfter(*last_in_segment_, point)) {
        BreakSegment();
        ++counts_.clock_steps_back;
    }
    // Segments open only when a point is at hand, so the sink gets no empty ones.
    if (!in_segment_) {
        sink_.BeginSegment();
        ++counts_.segments;
        in_segment_ = true;
    }
    sink_.AddPoint(point);
    last_in_segment_ = point;
    ++counts_.points;
    if (!point.date) {
        ++counts_.points_without_date;
    }
}

void TTrackBuilder::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    // The order matters: ending the line may add a last sentence to the cycle, and settling the
    // cycle may date the waiting points or add one to them.
    framer_.EndLine();
    if (cycle_) {
        Settle(*cycle_);
        cycle_.reset();
    }
    // Points are left here only if no date ever came; they go out without one.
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
