/*
 * Merges bursts of added lines into fewer updates and paints, on timers that the view runs.
 * LinesAdded and Changed only arm the update timer; when it fires, the range is updated, then
 * painted at once or by the paint timer, and Paint ends by telling readers what was queued. Rows
 * still unmeasured after an update arm the idle timer, which measures them in steps. running_
 * mirrors which timers are pending, so starts and stops go through Start and Stop.
 */
#include "transcript/stream_schedule.h"

#include "transcript/paint_pace.h"

TStreamSchedule::TStreamSchedule(TTranscript& model, IStreamView& view)
    : model_(model), view_(view) {
    model.SetView(this);
}

void TStreamSchedule::LinesAdded(TRange added, TAddedWhen when) {
    if (view_.ReaderListening()) {
        untold_.push_back(added);
    }
    if (when == TAddedWhen::Now) {
        Changed();
        return;
    }
    // Noted before the early return, since a quiet wait already running is judged against the
    // newest reply when it fires.
    lastReplyAt_ = view_.NowMs();
    // An update on its way soon takes these lines along.
    if (Running(TStreamTimer::Update) && !waitsForQuiet_) {
        return;
    }
    if (PaintDue()) {
        waitsForQuiet_ = false;
        Start(TStreamTimer::Update, kAfterRequestMs);
    } else if (!Running(TStreamTimer::Update)) {
        // Set once, not at every reply: it looks again when it fires.
        waitsForQuiet_ = true;
        Start(TStreamTimer::Update, static_cast<int>(kStreamPaintMs));
    }
}

void TStreamSchedule::Changed() {
    paintAtUpdate_ = true;
    // An update already due at 0 ms cannot come sooner; one with a longer wait is started anew to
    // pull it forward.
    if (!Running(TStreamTimer::Update) || updateMs_ != 0) {
        waitsForQuiet_ = false;
        Start(TStreamTimer::Update, 0);
    }
}

void TStreamSchedule::Fired(TStreamTimer timer) {
    // Cleared first: a flag left set would make LinesAdded take the update as still on its way and
    // start no other.
    running_[static_cast<size_t>(timer)] = false;
    switch (timer) {
        case TStreamTimer::Update:
            if (waitsForQuiet_) {
                const int64_t quiet = view_.NowMs() - lastReplyAt_;
                if (quiet < kStreamPaintMs) {
                    // Waits only for the rest: if the last reply came 30 ms ago, kStreamPaintMs -
                    // 30.
                    Start(TStreamTimer::Update, static_cast<int>(kStreamPaintMs - quiet));
                    break;
                }
                waitsForQuiet_ = false;
            }
            Update();
            break;
        case TStreamTimer::Paint:
            Paint();
            break;
        case TStreamTimer::Idle: {
            if (Running(TStreamTimer::Update)) {
                // Lines still come: not idle yet.
                Start(TStreamTimer::Idle, kIdleMs);
                break;
            }
            const bool more = view_.MeasureOutOfView(kIdleLines);
            if (more) {
                Start(TStreamTimer::Idle, 0);
            }
            Paint();
            break;
        }
    }
}

void TStreamSchedule::CatchUp() {
    if (UpdatePending()) {
        // Does nothing when only held lines made the update pending.
        Stop(TStreamTimer::Update);
        waitsForQuiet_ = false;
        Update();
    }
}

void TStreamSchedule::TellReaders() {
    if (!untold_.empty()) {
        // Told, even if the view tells more from within.
        const std::vector<TRange> additions = std::move(untold_);
        untold_.clear();
        view_.TellReaders(additions);
    }
}

void TStreamSchedule::Start(TStreamTimer timer, int ms) {
    running_[static_cast<size_t>(timer)] = true;
    if (timer == TStreamTimer::Update) {
        updateMs_ = ms;
    }
    if (!view_.StartTimer(timer, ms)) {
        // Without a timer the step is done now, rather than never.
        running_[static_cast<size_t>(timer)] = false;
        // Otherwise Fired could find the quiet too short and call Start again, over and over. Idle
        // work is dropped instead, until a later update asks for it.
        waitsForQuiet_ = waitsForQuiet_ && timer != TStreamTimer::Update;
        if (timer != TStreamTimer::Idle) {
            Fired(timer);
        }
    }
}

void TStreamSchedule::Stop(TStreamTimer timer) {
    if (Running(timer)) {
        running_[static_cast<size_t>(timer)] = false;
        view_.StopTimer(timer);
    }
}

bool TStreamSchedule::PaintDue() const {
    return !paintedAt_ || StreamPaintDue(view_.NowMs() - *paintedAt_);
}

void TStreamSchedule::Update() {
    view_.UpdateRange();
    if (!model_.RowsMeasured()) {
        // Each update starts the idle wait afresh.
        Start(TStreamTimer::Idle, kIdleMs);
    }
    const bool paintNow = paintAtUpdate_ || PaintDue();
    paintAtUpdate_ = false;
    if (paintNow) {
        Stop(TStreamTimer::Paint);
        Paint();
    } else if (!Running(TStreamTimer::Paint)) {
        // A late paint already running keeps its time, so steady updates cannot put it off.
        Start(TStreamTimer::Paint, static_cast<int>(kStreamPaintMs));
    }
}

void TStreamSchedule::Paint() {
    view_.PaintRowsAndBar();
    TellReaders();
}
