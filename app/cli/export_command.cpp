/*
 * Turns one or more captures into a single track export: bytes are read in blocks and fed to one
 * TTrackExport, whose outcome becomes messages and an exit code. Begin has to succeed before the
 * first Feed, and Finish comes once, after the last capture. A failed opening or read, or an
 * interruption noticed while reading, returns before Finish. Messages go to standard error, so
 * standard output carries nothing but the figures.
 */
#include "app/cli/export_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/cli/exit_codes.h"

namespace cli {

namespace {

void Say(const std::string& program, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), line.c_str());
}

}  // namespace

int ReportTrack(TTrackExport& track, TTrackExport::TOutcome outcome, const std::string& source,
                const std::string& program) {
    std::vector<std::string> lines = track.Summary();
    int code = kSuccess;
    if (outcome == TTrackExport::TOutcome::NoTrack) {
        // Replaces the summary's first line and leaves the others, so Summary has to give at least
        // one line even without a track.
        lines[0] = "no NMEA track in " + source +
                   ": no sentence with a valid fix (RMC, GGA, GNS or GLL), so no file was written";
        code = kNoTrack;
    } else if (outcome == TTrackExport::TOutcome::FileError) {
        lines = {*track.Error()};
        code = kFileError;
    }
    for (const std::string& line : lines) {
        Say(program, line);
    }
    std::fflush(stderr);
    return code;
}

int RunExport(const std::vector<std::string>& captures, const TTrackTargets& targets,
              const std::string& program, const std::function<bool()>& interrupted, bool stats) {
    // Only a single named file lends the track its name; two captures, or standard input alone,
    // fall back on the fixed one.
    const std::string name = captures.size() == 1 && captures[0] != "-" ? TrackNameOf(captures[0])
                                                                        : std::string("Trelvik");
    TTrackExport track(targets, name);
    if (!track.Begin()) {
        Say(program, *track.Error());
        return kFileError;
    }
    std::vector<char> buffer(1 << 16);
    std::string sources;
    for (const std::string& path : captures) {
        const bool fromStdin = path == "-";
        const std::string source = fromStdin ? std::string("standard input") : path;
        std::ifstream file;
        if (!fromStdin) {
            file = OpenForReading(path);
            if (!file) {
                Say(program, path + ": cannot be read: " + std::strerror(errno));
                return kFileError;
            }
        }
        // Fills the buffer; 0 at the end, -1 on a failure.
        auto read = [&]() -> long {
            if (fromStdin) {
                const size_t got = std::fread(buffer.data(), 1, buffer.size(), stdin);
                // Bytes that arrived before a failure are still handed on; -1 needs an empty read.
                return got == 0 && std::ferror(stdin) ? -1 : static_cast<long>(got);
            }
            file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // A short last block sets the stream's fail bit but not its bad bit, so the count
            // decides: 70000 bytes come as 65536, then 4464, then 0, which ends the loop.
            return file.bad() ? -1 : static_cast<long>(file.gcount());
        };
        // Starts as a line end, so an empty capture adds no newline below.
        char last = '\n';
        long got = 0;
        while ((got = read()) > 0) {
            if (interrupted()) {
                // The files beside go with `track`; the ones there before stay.
                Say(program,
                    "interrupted; no track file written, files already there stay as "
                    "they were");
                return kInterrupted;
            }
            track.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
            last = buffer[static_cast<size_t>(got) - 1];
        }
        if (got < 0) {
            Say(program, source + ": " + std::strerror(errno));
            return kFileError;
        }
        // The next file's first line is a line of its own.
        if (last != '\n') {
            track.Feed("\n");
        }
        sources += (sources.empty() ? "" : ", ") + source;
    }
    const TTrackExport::TOutcome outcome = track.Finish();
    // The figures need a written track, so the other outcomes leave standard output empty.
    if (stats && outcome == TTrackExport::TOutcome::Written) {
        for (const std::string& line : track::DescribeFigures(track.Figures())) {
            std::fprintf(stdout, "%s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    const int code = ReportTrack(track, outcome, sources, program);
    if (interrupted()) {
        Say(program, "interrupted after the track was written");
        return kInterrupted;
    }
    return code;
}

}  // namespace cli
