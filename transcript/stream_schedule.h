#pragma once
// When a view of the transcript works as lines come: when it measures the rows it shows and
// sets its scroll bar (the range update), when it paints, when a screen reader is told, and
// when the rows out of view are measured. Adding a line lays nothing out. The schedule decides,
// on timers the view keeps; the view measures and draws when told.
//
// - A line added outside a reply, a clear, a new size or font: a range update as soon as the
//   event loop is free, painted with it.
// - The lines of a reply reach the schedule once the reply's request is out
//   (TTranscript::ReleaseHeld). If the view has not painted for kStreamPaintMs, their range
//   update and paint come kAfterRequestMs later, clear of the request's way. Otherwise they
//   wait: for the next reply that finds the paint due, or for kStreamPaintMs after the last
//   reply (transcript/paint_pace.h). So a fast line costs one update and one paint a few times
//   a second, at the same moment in the reply's round as at the logger's speed.
// - A range update that may not paint yet leaves a late paint kStreamPaintMs later.
// - A screen reader is told with the paint that shows the lines, one event per addition, in
//   order, and before anything the view tells after them (a selection, a clear).
// - Lines out of view count one row each until no range update has come, nor is waiting, for
//   kIdleMs; then kIdleLines at a time are measured, one step after another, each painted.
// - A key or a scroll that needs the rows now takes a waiting update at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "transcript/transcript.h"

inline constexpr int kAfterRequestMs = 10;
inline constexpr int kIdleMs = 500;
inline constexpr size_t kIdleLines = 4000;

enum class TStreamTimer { Update, Paint, Idle };

// What a view does for the schedule.
class IStreamView {
public:
    // Calls TStreamSchedule::Fired(timer) once, `ms` from now; a timer started again starts
    // anew. For the update, 0 means as soon as the event loop is free; for the others, the
    // shortest wait the loop has. False if the timer could not be set.
    virtual bool StartTimer(TStreamTimer timer, int ms) = 0;
    virtual void StopTimer(TStreamTimer timer) = 0;
    // A steady clock in milliseconds.
    virtual int64_t NowMs() const = 0;
    // Measures the rows in view and a page more, sets the scroll bar, follows the end.
    virtual void UpdateRange() = 0;
    // Measures up to `lines` lines not measured yet, the view's top line staying where it is;
    // true while any are left.
    virtual bool MeasureOutOfView(size_t lines) = 0;
    // Draws the rows in view and the scroll bar, now or at the next paint message.
    virtual void PaintRowsAndBar() = 0;
    // Additions are kept for screen readers only while one listens.
    virtual bool ReaderListening() const = 0;
    // Each addition in order, [first, second) in shown positions.
    virtual void TellReaders(const std::vector<TRange>& additions) = 0;

protected:
    ~IStreamView() = default;
};

class TStreamSchedule final : public ITranscriptView {
public:
    // Both must outlive the schedule; the schedule becomes the model's view.
    TStreamSchedule(TTranscript& model, IStreamView& view);

    void LinesAdded(TRange added, TAddedWhen when) override;
    // The text was cleared, or the view's size or font changed.
    void Changed();
    void Fired(TStreamTimer timer);
    // The view painted its rows, for whatever reason.
    void Painted() { paintedAt_ = view_.NowMs(); }
    // The view needs its rows now: a waiting range update, or the lines a reply still holds,
    // are laid out at once.
    void CatchUp();
    bool UpdatePending() const { return Running(TStreamTimer::Update) || model_.HoldsLines(); }
    // What is still untold goes out now, before what the view tells next.
    void TellReaders();

private:
    bool Running(TStreamTimer timer) const { return running_[static_cast<size_t>(timer)]; }
    void Start(TStreamTimer timer, int ms);
    void Stop(TStreamTimer timer);
    bool PaintDue() const;
    void Update();
    void Paint();

    const TTranscript& model_;
    IStreamView& view_;
    std::array<bool, 3> running_{};
    int updateMs_ = 0;            // the wait of the update timer, while it runs
    bool waitsForQuiet_ = false;  // the update waits for kStreamPaintMs without a reply
    int64_t lastReplyAt_ = 0;
    bool paintAtUpdate_ = false;        // the update comes for a change or a line outside a reply
    std::optional<int64_t> paintedAt_;  // none before the first paint
    std::vector<TRange> untold_;
};
