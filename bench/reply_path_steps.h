#pragma once
// The reply path's steps for every answered block, from the simulator's log and the program's
// timeline on one clock (the steady clock is CLOCK_MONOTONIC, as the simulator's): the reply's
// last byte sent, the reader reads it, the reader has the chunk, it is posted, the UI thread
// takes it, the handler starts, its write returns, the handler ends, and the simulator has the
// request.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/reply_timeline.h"
#include "support/sim_process.h"

struct TReplyPathSteps {
    static constexpr size_t kSteps = 8;
    static constexpr std::array<const char*, kSteps> kNames = {
        "reply's last byte sent to the reader reads it",
        "reader reads it to reader has the chunk, less the interval",
        "reader has it to posted",
        "reader has it to UI thread takes it",
        "taken to handler starts",
        "handler starts to its write returns",
        "write returns to handler ends",
        "write returns to the simulator has the request",
    };
    // Microseconds of each step, one entry per answered block.
    std::array<std::vector<double>, kSteps> us;
};

inline TReplyPathSteps ReplyPathSteps(const platform::TReplyTimeline& timeline,
                                      const std::string& log, double intervalMs) {
    using platform::TReplyStep;
    const auto frames = ReadExchangeLog(log);
    TReplyPathSteps steps;
    for (size_t chunk = 0; chunk < timeline.Chunks(); ++chunk) {
        const auto at = [&](TReplyStep step) { return timeline.At(chunk, step) / 1000.0; };
        const double read = at(TReplyStep::ChunkRead), written = at(TReplyStep::WriteReturned);
        if (read == 0 || written == 0) {
            continue;  // a chunk that answered nothing
        }
        // The request is the first frame from the host after the chunk was read, and the
        // reply the simulator's frame just before it.
        size_t host = 0;
        while (host < frames.size() &&
               (frames[host].who != "HOST" || frames[host].firstUs < read)) {
            ++host;
        }
        if (host == 0 || host == frames.size() || frames[host - 1].who != "SIM") {
            continue;
        }
        const double values[TReplyPathSteps::kSteps] = {
            at(TReplyStep::LastByteRead) - frames[host - 1].lastUs,
            read - at(TReplyStep::LastByteRead) - intervalMs * 1000,
            at(TReplyStep::ChunkPosted) - read,
            at(TReplyStep::UiTaken) - read,
            at(TReplyStep::HandlerStart) - at(TReplyStep::UiTaken),
            written - at(TReplyStep::HandlerStart),
            at(TReplyStep::HandlerEnd) - written,
            frames[host].firstUs - written,
        };
        for (size_t i = 0; i < TReplyPathSteps::kSteps; ++i) {
            steps.us[i].push_back(values[i]);
        }
    }
    return steps;
}
