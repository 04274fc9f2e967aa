#pragma once
// The way of each received chunk, stamped with the steady clock: from the reader to the UI
// thread, through the handler, to the write of the request it answers. Stamps go into a buffer
// sized up front, with no allocation or lock; with no one recording, a hook only reads one
// pointer.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

enum class TReplyStep : uint8_t {
    LastByteRead,   // the reader read the chunk's last byte, as the backend tells
    ChunkRead,      // the reader has the chunk
    ChunkPosted,    // the post to the UI thread has returned
    UiTaken,        // the UI thread runs the posted work
    HandlerStart,   // OnReceiveData is called
    WriteReturned,  // the handler's first write has returned
    HandlerEnd,     // OnReceiveData has returned; the last step
};
constexpr size_t kReplySteps = static_cast<size_t>(TReplyStep::HandlerEnd) + 1;

class TReplyTimeline {
public:
    // Room for the first `chunks` chunks; later ones are not stamped.
    explicit TReplyTimeline(size_t chunks);

    size_t Chunks() const;
    // Nanoseconds on the steady clock, or 0 when the step was not stamped.
    int64_t At(size_t chunk, TReplyStep step) const;

    // For the hooks: the next chunk's number, or kNone when the buffer is full.
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t Next();
    void Stamp(uint32_t chunk, TReplyStep step);
    void Stamp(uint32_t chunk, TReplyStep step, int64_t steadyNs);

private:
    const size_t capacity_;
    std::atomic<uint32_t> next_{0};
    std::unique_ptr<std::atomic<int64_t>[]> stamps_;
};

// Starts stamping into `timeline`, or stops with nullptr. Start and stop only while no chunk
// is on its way; the timeline must outlive the recording.
void RecordReplyTimeline(TReplyTimeline* timeline);

// The hooks. A chunk read while no one records gets kNone, and its later steps cost nothing.
// A backend that times the last byte itself notes it on the reader thread before the chunk is
// stamped as read; `steadyNs` is on the steady clock.
void NoteLastByteRead(int64_t steadyNs);
uint32_t StampChunkRead();
void StampReplyStep(uint32_t chunk, TReplyStep step);

}  // namespace platform
