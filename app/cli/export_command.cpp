#include "app/cli/export_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
        lines[0] = "no NMEA track in " + source +
                   ": no RMC or GGA sentence with a valid fix, so no file was written";
        code = kNoTrack;
    } else if (outcome == TTrackExport::TOutcome::FileError) {
        lines = {*track.Error()};
        code = kFileError;
    }
    for (const std::string& line : lines) Say(program, line);
    std::fflush(stderr);
    return code;
}

int RunExport(const std::vector<std::string>& captures, const TTrackTargets& targets,
              const std::string& program) {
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
        std::FILE* in = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
        if (!in) {
            Say(program, path + ": " + std::strerror(errno));
            return kFileError;
        }
        char last = '\n';
        for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
            track.Feed(std::string_view(buffer.data(), got));
            last = buffer[got - 1];
        }
        const bool failed = std::ferror(in) != 0;
        const int error = errno;
        if (!fromStdin)
            std::fclose(in);
        if (failed) {
            Say(program,
                (fromStdin ? std::string("standard input") : path) + ": " + std::strerror(error));
            return kFileError;
        }
        // The next file's first line is a line of its own.
        if (last != '\n')
            track.Feed("\n");
        sources +=
            (sources.empty() ? "" : ", ") + (fromStdin ? std::string("standard input") : path);
    }
    return ReportTrack(track, track.Finish(), sources, program);
}

}  // namespace cli
