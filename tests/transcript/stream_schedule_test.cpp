// When a view lays out, paints and tells a screen reader as lines come, on a clock of the
// test's own: each case adds lines at given moments and reads what the view was asked to do.

#include "transcript/stream_schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "transcript/fixed_measure.h"

namespace {

// A view one row high whose timers run on the test's clock.
class TClockedView : public IStreamView {
public:
    // Keeps a reference to the transcript rather than a copy, so the transcript must outlive the
    // view.
    explicit TClockedView(TTranscript& model) : model_(model) {}
    // Null until TStreamed's constructor sets it. RunUntil and PaintRowsAndBar follow it
    // unchecked, so the view can't run a timer or paint before then.
    TStreamSchedule* schedule = nullptr;
    bool listening = true;
    // Moves only in RunUntil, so lines added and calls made between two runs all happen at one
    // moment.
    int64_t now = 0;
    std::map<TStreamTimer, int64_t> due;  // the timers running, and when they fire
    std::vector<std::string> log;

    bool StartTimer(TStreamTimer timer, int ms) override {
        // Starting a timer that is already running replaces its moment instead of adding a second
        // firing: started at 50 and again at 100 for 400 ms, it fires once, at 500.
        due[timer] = now + ms;
        return true;
    }
    void StopTimer(TStreamTimer timer) override { due.erase(timer); }
    int64_t NowMs() const override { return now; }
    void UpdateRange() override {
        Note("update");
        // Measures only the rows at the end, so after a long reply the lines above are still
        // unmeasured. They are the work that MeasureOutOfView later gets.
        model_.MeasureLastRows(2);
    }
    bool MeasureOutOfView(size_t lines) override {
        Note("measure");
        // True while lines are still unmeasured, which is how the schedule learns whether another
        // step is needed.
        return model_.MeasureSomeRows(lines);
    }
    void PaintRowsAndBar() override {
        Note("paint");
        // The schedule has to hear of each paint, since the moment of the last one decides when
        // the next may come.
        schedule->Painted();
    }
    bool ReaderListening() const override { return listening; }
    void TellReaders(const std::vector<TRange>& additions) override {
        std::string told = "tell";
        // Each range is written apart, even where one begins at the end of another: 0-4 and 4-8
        // give "tell 0-4 4-8", so the cases also check how additions are grouped.
        for (const auto& [from, to] : additions) {
            told += " " + std::to_string(from) + "-" + std::to_string(to);
        }
        Note(told);
    }
    // Fires the timers due until `until`, earliest first, the clock following them.
    void RunUntil(int64_t until) {
        // Searches afresh on each pass, because Fired may start or stop timers. One started for 0
        // ms fires in this same run without the clock moving, as the repeated "510 measure"
        // entries show.
        for (;;) {
            auto next = due.end();
            for (auto it = due.begin(); it != due.end(); ++it) {
                // The bound is inclusive, and a timer due later stays in the map for the next run.
                // With the strict comparison, two timers due at the same moment fire in the order
                // of their TStreamTimer values.
                if (it->second <= until && (next == due.end() || it->second < next->second)) {
                    next = it;
                }
            }
            if (next == due.end()) {
                break;
            }
            // Copied out first, since erasing the entry invalidates the iterator.
            const TStreamTimer timer = next->first;
            now = next->second;
            // Must come before Fired: the schedule may start the same timer again from there, and
            // erasing afterwards would drop the new start.
            due.erase(next);
            schedule->Fired(timer);
        }
        // The clock reaches `until` even when nothing fires, so a step that follows acts at its
        // own moment.
        now = until;
    }

private:
    void Note(const std::string& what) { log.push_back(std::to_string(now) + " " + what); }
    TTranscript& model_;
};

// The order of the members matters: the view is built on the transcript and the schedule on both.
// The constructor then closes the circle by giving the view its schedule.
struct TStreamed {
    TTestTranscript x;
    TClockedView view{x.t};
    TStreamSchedule schedule{x.t, view};
    TStreamed() { view.schedule = &schedule; }

    // A reply of `lines` lines of "abc", its request out at the moment it is added.
    void Reply(int lines) {
        // The lines are held one by one and released together, so a reply is told as a single
        // range: 9000 lines of 4 positions come out as 0-36000.
        for (int i = 0; i < lines; ++i) {
            x.t.AddHeld("abc");
        }
        x.t.ReleaseHeld();
    }
};

// What happens at a moment of a case.
struct TStep {
    // Steps must be in ascending order, because RunUntil would set the clock back for an earlier
    // one.
    int64_t at;
    std::function<void(TStreamed&)> act;
};

struct TScheduleCase {
    const char* name;
    std::vector<TStep> steps;
    // Whatever fires up to and including this moment is logged, so a case also proves that nothing
    // more happens after its last expected entry.
    int64_t runUntil;
    std::vector<std::string> asked;  // of the view: "<ms> <what>"
    // Comes last so that a case can leave it out of its braces.
    bool listening = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TScheduleCase. Failures then print the name of the case instead of its bytes.
void PrintTo(const TScheduleCase& c, std::ostream* out) {
    *out << c.name;
}

const auto kReply = [](TStreamed& s) { s.Reply(1); };

// Replies of one line, every `everyMs` from 0 to `lastMs`.
std::vector<TStep> Replies(int64_t everyMs, int64_t lastMs) {
    std::vector<TStep> steps;
    // `lastMs` is included: 570 and 1140 give replies at 0, 570 and 1140. `everyMs` must be above
    // zero or the loop never ends.
    for (int64_t at = 0; at <= lastMs; at += everyMs) {
        steps.push_back({at, kReply});
    }
    return steps;
}

class StreamSchedule : public testing::TestWithParam<TScheduleCase> {};

TEST_P(StreamSchedule, AsksTheViewForWhatIsDueWhenItIsDue) {
    const TScheduleCase& c = GetParam();
    TStreamed s;
    s.view.listening = c.listening;
    for (const TStep& step : c.steps) {
        // Timers due at the very moment of a step fire before the step acts.
        s.view.RunUntil(step.at);
        step.act(s);
    }
    s.view.RunUntil(c.runUntil);
    EXPECT_EQ(s.view.log, c.asked);
}

// Each line of "abc" takes 4 shown positions with its '\n'.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamSchedule,
    testing::Values(
        TScheduleCase{"ALineOutsideAReplyIsLaidOutPaintedAndToldOnceTheLoopIsFree",
                      {{0, [](TStreamed& s) { s.x.t.Add("one"); }}},
                      1000,
                      {"0 update", "0 paint", "0 tell 0-4"}},
        TScheduleCase{"ManyLinesInOneGoAreLaidOutOnce",
                      {{0,
                        [](TStreamed& s) {
                            // Both lines come before the clock runs again, so one update serves
                            // them, yet each keeps a range of its own.
                            s.x.t.Add("one");
                            s.x.t.Add("two");
                        }}},
                      1000,
                      {"0 update", "0 paint", "0 tell 0-4 4-8"}},
        TScheduleCase{"AtTheLoggersSpeedEachReplyIsPainted10MsAfterItsRequest",
                      Replies(570, 1140),
                      2000,
                      {"10 update", "10 paint", "10 tell 0-4", "580 update", "580 paint",
                       "580 tell 4-8", "1150 update", "1150 paint", "1150 tell 8-12"}},
        TScheduleCase{"FasterRepliesWaitForOneThatFindsThePaintDueOrForThePaceAfterTheLast",
                      Replies(50, 600),
                      2000,
                      {"10 update", "10 paint", "10 tell 0-4", "460 update", "460 paint",
                       "460 tell 4-8 8-12 12-16 16-20 20-24 24-28 28-32 32-36 36-40", "1000 update",
                       "1000 paint", "1000 tell 40-44 44-48 48-52", "1500 measure", "1500 paint"}},
        TScheduleCase{"NothingIsSetGoingWhileAReplyHoldsItsLines",
                      {{0, [](TStreamed& s) { s.x.t.AddHeld("abc"); }}},
                      1000,
                      {}},
        TScheduleCase{"AKeyThatNeedsTheRowsTakesAWaitingUpdateAtOnce",
                      {{0, kReply}, {5, [](TStreamed& s) { s.schedule.CatchUp(); }}},
                      1000,
                      {"5 update", "5 paint", "5 tell 0-4"}},
        TScheduleCase{"AKeyLaysOutTheLinesAReplyStillHoldsThoughNoneIsToldYet",
                      {{0, [](TStreamed& s) { s.x.t.AddHeld("abc"); }},
                       {5, [](TStreamed& s) { s.schedule.CatchUp(); }},
                       {50, [](TStreamed& s) { s.x.t.ReleaseHeld(); }}},
                      1000,
                      {"5 update", "5 paint", "450 update", "450 paint", "450 tell 0-4"}},
        TScheduleCase{"AChangeIsPaintedWithItsUpdateEvenRightAfterAPaint",
                      {{0, kReply}, {100, [](TStreamed& s) { s.schedule.Changed(); }}},
                      1000,
                      {"10 update", "10 paint", "10 tell 0-4", "100 update", "100 paint"}},
        TScheduleCase{
            "APaintOfTheViewsOwnPutsTheStreamsPaintOffToALatePaint",
            {{0, kReply},
             {50, kReply},
             {395,
              [](TStreamed& s) {
                  // Called directly, not through PaintRowsAndBar, so the log has no entry at 395.
                  // The update at 450 finds a paint only 55 ms old, so the stream's paint waits
                  // until 850, and the telling of 4-8 waits with it.
                  s.schedule.Painted();  // a scroll
              }}},
            2000,
            {"10 update", "10 paint", "10 tell 0-4", "450 update", "850 paint", "850 tell 4-8"}},
        TScheduleCase{"WhatIsUntoldGoesOutBeforeWhatTheViewTellsNext",
                      {{0, kReply}, {5, [](TStreamed& s) { s.schedule.TellReaders(); }}},
                      1000,
                      {"5 tell 0-4", "10 update", "10 paint"}},
        TScheduleCase{"NothingIsKeptForAScreenReaderWhenNoneListens",
                      Replies(570, 570),
                      2000,
                      {"10 update", "10 paint", "580 update", "580 paint"},
                      false},
        TScheduleCase{"LinesOutOfViewAreMeasuredOnceIdleManyAtATimeEachStepPainted",
                      {{0, [](TStreamed& s) { s.Reply(9000); }}},
                      2000,
                      {"10 update", "10 paint", "10 tell 0-36000", "510 measure", "510 paint",
                       "510 measure", "510 paint", "510 measure", "510 paint"}},
        TScheduleCase{"NotWhileRepliesStillCome",
                      [] {
                          std::vector<TStep> steps = {{0, [](TStreamed& s) { s.Reply(5000); }}};
                          // Thirty more replies, 50 ms apart. Measuring would start 500 ms after a
                          // paint, but they keep putting it off: the last comes at 1500, its
                          // update and paint at 1900, and the first measuring at 2400.
                          for (int64_t at = 50; at <= 1500; at += 50) {
                              steps.push_back({at, kReply});
                          }
                          return steps;
                      }(),
                      2500,
                      {"10 update", "10 paint", "10 tell 0-20000", "460 update", "460 paint",
                       "460 tell 20000-20004 20004-20008 20008-20012 20012-20016 20016-20020 "
                       "20020-20024 20024-20028 20028-20032 20032-20036",
                       "910 update", "910 paint",
                       "910 tell 20036-20040 20040-20044 20044-20048 20048-20052 20052-20056 "
                       "20056-20060 20060-20064 20064-20068 20068-20072",
                       "1360 update", "1360 paint",
                       "1360 tell 20072-20076 20076-20080 20080-20084 20084-20088 20088-20092 "
                       "20092-20096 20096-20100 20100-20104 20104-20108",
                       "1900 update", "1900 paint", "1900 tell 20108-20112 20112-20116 20116-20120",
                       "2400 measure", "2400 paint", "2400 measure", "2400 paint"}}),
    [](const testing::TestParamInfo<TScheduleCase>& info) { return info.param.name; });

}  // namespace
