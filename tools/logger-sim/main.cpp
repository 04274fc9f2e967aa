// trelvik-logger-sim: a stand-in GPS data logger on a pseudo-terminal, for
// trying the program without the hardware. See usageText() for the options.
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange_log.h"
#include "fault_plan.h"
#include "logger.h"
#include "options.h"
#include "pty_port.h"
#include "sim_loop.h"
#include "track_log.h"
#include "track_source.h"

using namespace trelvik::sim;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check matters: buffered bytes may reach the disk only now, and a failure
    // then shows in the stream state.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

const char* describe(SimLoop::End end) {
    switch (end) {
        case SimLoop::End::Signal:
            return "stopped by signal";
        case SimLoop::End::StdinClosed:
            return "stdin closed";
        case SimLoop::End::HungUp:
            return "hung up as asked";
    }
    // Reached only by a value the switch does not name; without a default, a compiler can warn
    // when an enumerator is added.
    return "";
}

// Writes the requested files first, then opens the log and the port, announces the port and runs
// the loop until it ends. Failures leave as exceptions, which main turns into exit code 1.
int run(const Options& o) {
    installStopSignals();
    TrackLog track(startingRecords(o), o.blockBytes);
    if (!o.expectCapture.empty()) {
        writeFile(o.expectCapture, track.expectedCapture());
    }
    if (!o.writeRecords.empty()) {
        std::string text;
        for (const auto& r : track.records()) {
            text += r;
            text += '\n';
        }
        writeFile(o.writeRecords, text);
    }
    // A dry run stops only here, so the files asked for are written but no log, port or link is
    // created.
    if (o.dryRun) {
        return 0;
    }
    ExchangeLog xlog;
    if (!o.logFile.empty()) {
        xlog.open(o.logFile);
    }
    PtyPort port;
    // Declared after port, so it is destroyed before it; it stays empty when no link name was
    // given.
    std::optional<SlaveLink> link;
    if (!o.link.empty()) {
        link.emplace(o.link, port.slavePath());
    }
    // The track has to be reported before it is moved into the logger below.
    std::fprintf(stderr, "trelvik-logger-sim: %zu records in %zu blocks, tag 0x%02X, on %s\n",
                 track.recordCount(), track.blocks().size(), o.tag, port.slavePath().c_str());
    // This line is for a program waiting on stdout, while messages go to stderr. The flush is
    // needed because stdout to a pipe is normally buffered, and the reader would wait.
    std::printf("READY %s\n", port.slavePath().c_str());
    std::fflush(stdout);

    Logger logger(std::move(track), {o.tag, o.testReplies});
    FaultPlan faults(o.faults, o.seed);
    SimLoop loop(port, logger, faults, xlog, {o.fullSpeed, o.baud, o.stdinLifeline});
    const SimLoop::End end = loop.run();
    std::fprintf(stderr, "trelvik-logger-sim: %s\n", describe(end));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        o = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        // Bad options give exit code 2 with the usage on stderr; usage that was asked for goes to
        // stdout with code 0.
        std::fprintf(stderr, "trelvik-logger-sim: %s\n%s", e.what(), usageText());
        return 2;
    }
    if (o.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    try {
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trelvik-logger-sim: %s\n", e.what());
        return 1;
    }
}
