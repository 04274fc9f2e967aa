// Converting a long capture to GPX: Trelvik's track library against GPSBabel on the same file,
// in the same run. Each converter runs as a child; its time is the wall time from fork to
// wait4, its peak memory the child's maxrss.
//
// Run: build/bench/trelvik_track_bench [sentences]   (1,000,000 by default; needs gpsbabel)
// A missed target is marked FAIL and makes the exit status 1.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "track/nmea_lines.h"  // tests/track

namespace {

// ok is true only for a child that exited by itself with status 0. The figures are filled in for a
// failed child too, once it has been waited for, so test ok first.
struct TChild {
    bool ok = false;
    double seconds = 0, cpu_seconds = 0, peak_mb = 0;
};

// argv[0] must be a path, since execv does not search PATH.
TChild RunChild(const std::vector<std::string>& argv) {
    TChild result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Silences only the child's messages; its standard output still goes where the benchmark's
        // does.
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be written twice; the status makes ok
        // false.
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this child alone. getrusage for children would give the largest
    // peak of all those waited for so far, mixing the two converters.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
        return result;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peak_mb = usage.ru_maxrss / 1024.0;  // Linux gives kilobytes
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// The median of three runs, so one slow start does not decide.
TChild Median(const std::vector<std::string>& argv) {
    std::vector<TChild> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(RunChild(argv));
        // One failure ends the series and is returned itself, so the caller sees ok false and not
        // a median of fewer runs.
        if (!runs.back().ok) {
            return runs.back();
        }
    }
    // Ordered by wall time only. The CPU time and memory reported are those of the middle run, not
    // medians of their own.
    std::sort(runs.begin(), runs.end(),
              [](const TChild& a, const TChild& b) { return a.seconds < b.seconds; });
    return runs[1];
}

// GGA then RMC per fix, a second apart over several days, with blocks of eight sentences.
void WriteCapture(const std::string& path, long sentences) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    char time[16], date[8], lat[24], lon[24], body[160];
    for (long n = 0; n < sentences; ++n) {
        // Both sentences of a pair share i, so they agree on time and place: n = 6 and n = 7 are
        // both fix 3.
        const long i = n / 2;
        const long second = i % 86400;
        std::snprintf(time, sizeof time, "%02ld%02ld%02ld", second / 3600, second / 60 % 60,
                      second % 60);
        // The day moves on every 86,400 fixes and returns to 1 after 28. A million sentences are
        // 500,000 fixes, which reach day 06.
        std::snprintf(date, sizeof date, "%02ld0127", 1 + i / 86400 % 28);
        // The multipliers vary the decimals from fix to fix, while the whole minutes creep up and
        // wrap at 60. Fix 1000 gives 4801.7919000 and 01100.4729000.
        std::snprintf(lat, sizeof lat, "48%02ld.%07ld", i / 1000 % 60, i * 7919 % 10000000);
        std::snprintf(lon, sizeof lon, "011%02ld.%07ld", i / 2000 % 60, i * 104729 % 10000000);
        if (n % 2 == 0) {
            std::snprintf(body, sizeof body, "GPGGA,%s,%s,N,%s,E,1,%02ld,0.%ld,%ld.%ld,M,46.9,M,,",
                          time, lat, lon, 4 + i % 9, 5 + i % 5, 400 + i % 300, i % 10);
        } else {
            std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,N,%s,E,%ld.%ld,%ld.%ld,%s,,", time, lat,
                          lon, i % 40, i % 10, i % 360, i % 10, date);
        }
        const std::string line = WithChecksum(body) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
        // The blank line follows n = 7, 15 and so on, after four whole fixes, so it never splits a
        // GGA from its RMC.
        if (n % 8 == 7) {
            std::fwrite("\r\n", 1, 2, out);
        }
    }
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    const long sentences = argc > 1 ? std::atol(argv[1]) : 1000000;
    // Holds the capture and both outputs, so it has to outlive the conversions.
    TempDir dir;
    const std::string capture = dir / "capture.nmea";
    WriteCapture(capture, sentences);
    std::fprintf(stderr, "capture: %ld sentences, %.1f MB\n", sentences,
                 static_cast<double>(std::filesystem::file_size(capture)) / 1e6);

    // The converters run one after the other, never side by side, so they do not compete for the
    // processor.
    const TChild ours = Median({TRELVIK_TRACK_CONVERT_PATH, "--gpx", dir / "trelvik.gpx", capture});
    const TChild theirs = Median({TRELVIK_GPSBABEL_PATH, "-i", "nmea", "-f", capture, "-o", "gpx",
                                  "-F", dir / "gpsbabel.gpx"});

    int failures = 0;
    // Rows without a target pass met as true: they inform and cannot fail the run.
    auto row = [&](const char* figure, double value, const char* unit, const char* target,
                   bool met) {
        failures += met ? 0 : 1;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f %s%s", value, unit, met ? "" : " FAIL");
        std::printf("| %-44s | %-19s | %-22s |\n", figure, text, target);
    };
    std::printf("| %-44s | %-19s | %-22s |\n", "Figure", "Value", "Target");
    std::printf("|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(21, '-').c_str(),
                std::string(24, '-').c_str());
    // Checked before any figure is printed, as the time of a failed converter is no basis for
    // comparison.
    if (!ours.ok || !theirs.ok) {
        std::printf("| a converter failed: Trelvik %s, GPSBabel %s | FAIL |\n",
                    ours.ok ? "ok" : "failed", theirs.ok ? "ok" : "failed");
        return 1;
    }
    char target[64];
    // The target is rounded for display, but the test uses the full values: 1.004 s against 1.001
    // s prints 1.00 for both and still fails.
    std::snprintf(target, sizeof target, "<= GPSBabel's %.2f s", theirs.seconds);
    row("Trelvik: 1,000,000 sentences to GPX, wall", ours.seconds, "s", target,
        ours.seconds <= theirs.seconds);
    row("Trelvik: CPU (user + system)", ours.cpu_seconds, "s", "", true);
    row("Trelvik: peak memory (maxrss)", ours.peak_mb, "MB", "< 20 MB", ours.peak_mb < 20);
    row("GPSBabel: the same file to GPX, wall", theirs.seconds, "s", "", true);
    row("GPSBabel: CPU (user + system)", theirs.cpu_seconds, "s", "", true);
    row("GPSBabel: peak memory (maxrss)", theirs.peak_mb, "MB", "", true);
    return failures ? 1 : 0;
}
