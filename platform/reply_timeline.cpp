/*
 * Keeps one table of times, a row for each chunk and a column for each step, filled through free
 * functions that find the current timeline in a shared pointer. StampChunkRead takes the next row
 * and returns its number, which StampReplyStep needs for the later steps. The time of the last
 * byte waits in a thread-local until then, so NoteLastByteRead must run earlier on the same
 * thread.
 */
#include "platform/reply_timeline.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

std::atomic<TReplyTimeline*> recording{nullptr};
thread_local int64_t lastByteRead = 0;  // of the chunk the reader gathers

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TReplyTimeline::TReplyTimeline(size_t chunks)
    : capacity_(chunks), stamps_(new std::atomic<int64_t>[chunks * kReplySteps]) {
    for (size_t i = 0; i < chunks * kReplySteps; ++i) {
        stamps_[i].store(0);
    }
}

size_t TReplyTimeline::Chunks() const {
    // The counter runs on past the end: six chunks in a timeline of four leave it at 6, and this
    // gives 4.
    return std::min<size_t>(next_.load(), capacity_);
}

int64_t TReplyTimeline::At(size_t chunk, TReplyStep step) const {
    if (chunk >= capacity_) {
        return 0;
    }
    // Rows are seven steps wide, so UiTaken (3) of chunk 2 is slot 2 * 7 + 3 = 17.
    return stamps_[chunk * kReplySteps + static_cast<size_t>(step)].load(std::memory_order_relaxed);
}

uint32_t TReplyTimeline::Next() {
    const uint32_t n = next_.fetch_add(1, std::memory_order_relaxed);
    return n < capacity_ ? n : kNone;
}

// Only the first stamp of a step counts: a handler that writes twice is timed to its first
// write.
void TReplyTimeline::Stamp(uint32_t chunk, TReplyStep step) {
    Stamp(chunk, step, Now());
}

void TReplyTimeline::Stamp(uint32_t chunk, TReplyStep step, int64_t steadyNs) {
    if (chunk >= capacity_) {
        return;
    }
    auto& slot = stamps_[chunk * kReplySteps + static_cast<size_t>(step)];
    if (slot.load(std::memory_order_relaxed) == 0) {
        slot.store(steadyNs, std::memory_order_relaxed);
    }
}

void RecordReplyTimeline(TReplyTimeline* timeline) {
    recording.store(timeline);
}

void NoteLastByteRead(int64_t steadyNs) {
    if (recording.load(std::memory_order_relaxed) != nullptr) {
        lastByteRead = steadyNs;
    }
}

uint32_t StampChunkRead() {
    TReplyTimeline* timeline = recording.load(std::memory_order_acquire);
    if (timeline == nullptr) {
        return TReplyTimeline::kNone;
    }
    const uint32_t chunk = timeline->Next();
    timeline->Stamp(chunk, TReplyStep::ChunkRead);
    if (lastByteRead != 0) {
        timeline->Stamp(chunk, TReplyStep::LastByteRead, lastByteRead);
    }
    // Cleared so that a chunk without a noted time does not inherit this one.
    lastByteRead = 0;
    return chunk;
}

void StampReplyStep(uint32_t chunk, TReplyStep step) {
    if (chunk == TReplyTimeline::kNone) {
        return;
    }
    if (TReplyTimeline* timeline = recording.load(std::memory_order_acquire)) {
        timeline->Stamp(chunk, step);
    }
}

}  // namespace platform
