#include "platform/chunk_rule.h"

#include "platform/tcomm.h"

namespace platform {

namespace {

constexpr auto kGap = std::chrono::milliseconds(TComm::ReadIntervalTimeout);

}  // namespace

ChunkStep NextChunkStep(size_t gathered, ChunkClock::time_point lastByte,
                        ChunkClock::time_point now) {
    if (gathered == 0) {
        return ChunkStep::GoOn;
    }
    if (gathered >= TComm::ReadBufferSize) {
        return ChunkStep::End;
    }
    // A gap of exactly ReadIntervalTimeout still joins; only a longer one ends the chunk.
    return now - lastByte > kGap ? ChunkStep::End : ChunkStep::GoOn;
}

ChunkClock::time_point GapEnds(ChunkClock::time_point lastByte) {
    return lastByte + kGap + ChunkClock::duration(1);
}

}  // namespace platform
