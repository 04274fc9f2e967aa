// Trelvik's track against independent readers: GPSBabel reads the same captures, and GPSBabel
// and gpxpy read back the GPX that Trelvik writes. GPSBabel's known differences are listed
// below, each shown on a capture of its own, so that a change on either side is seen.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nmea_lines.h"
#include "support/temp_dir.h"
#include "track/track.h"

namespace {

// The result of one shell command. The status stays -1 when the command could not be started or
// did not exit normally, so a check for 0 fails in those cases too.
struct TRun {
    int status = -1;
    std::string out;
};

// Runs the command through the shell and returns its exit code with stdout and stderr merged in
// one text. Failed expectations can then print the tool's own error message, and a test can search
// the output for a warning whichever stream it went to.
TRun RunShell(const std::string& command) {
    TRun run;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    // The pipe is read to its end before pclose. A child with more output than the pipe holds
    // would otherwise block or be cut off.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, got);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so the code has to be unpacked. It exists
    // only after a normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep spaces and other shell characters in a path literal. The path itself must not
// contain a single quote.
std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

// One track point as the reader script prints it. The optional values stay text, so that "-" can
// stand for a missing one and the tests can check the exact digits. Segments count from 1.
struct TGpxPoint {
    int segment = 0;
    double latitude = 0, longitude = 0;
    std::string time, elevation, satellites, hdop, speed, course;
};

// The points as gpxpy reads them.
std::vector<TGpxPoint> ReadGpx(const std::string& path) {
    // The script prints one line per point with nine tab-separated fields: segment, latitude,
    // longitude, time, elevation, satellites, hdop, speed and course. The reads below must keep
    // that order.
    const TRun run = RunShell(Quote(TRELVIK_PYTHON_PATH) + " " + Quote(TRELVIK_GPX_POINTS_SCRIPT) +
                              " " + Quote(path));
    // An EXPECT, because gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<TGpxPoint> points;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        TGpxPoint p;
        std::string lat, lon;
        // The first field is the segment number; lat only holds its text until the next read
        // replaces it.
        std::getline(fields, lat, '\t');
        p.segment = std::stoi(lat);
        std::getline(fields, lat, '\t');
        std::getline(fields, lon, '\t');
        p.latitude = std::stod(lat);
        p.longitude = std::stod(lon);
        std::getline(fields, p.time, '\t');
        std::getline(fields, p.elevation, '\t');
        std::getline(fields, p.satellites, '\t');
        std::getline(fields, p.hdop, '\t');
        std::getline(fields, p.speed, '\t');
        std::getline(fields, p.course, '\t');
        points.push_back(p);
    }
    return points;
}

// Numbers written differently ("545.4" and "545.400") are the same number.
bool SameNumber(const std::string& a, const std::string& b) {
    // A missing value equals only another missing value. This has to come first, because std::stod
    // throws on "-".
    if (a == "-" || b == "-") {
        return a == b;
    }
    return std::fabs(std::stod(a) - std::stod(b)) < 1e-9;
}

// Compares two readings point by point. Segment, speed and course are left out because GPSBabel
// differs there by design, as the known differences show; tests that care about them check them
// separately.
void ExpectSamePoints(const std::vector<TGpxPoint>& ours, const std::vector<TGpxPoint>& theirs) {
    // Equal sizes are a precondition of the loop, which indexes both vectors with one counter. The
    // ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i) + " at " + ours[i].time);
        // 1e-7 degrees of latitude is about a centimetre on the ground, which leaves room for
        // rounding in the written decimals but not for a misread digit.
        EXPECT_NEAR(ours[i].latitude, theirs[i].latitude, 1e-7);
        EXPECT_NEAR(ours[i].longitude, theirs[i].longitude, 1e-7);
        EXPECT_EQ(ours[i].time, theirs[i].time);
        EXPECT_TRUE(SameNumber(ours[i].elevation, theirs[i].elevation))
            << ours[i].elevation << " vs " << theirs[i].elevation;
        EXPECT_EQ(ours[i].satellites, theirs[i].satellites);
        EXPECT_TRUE(SameNumber(ours[i].hdop, theirs[i].hdop))
            << ours[i].hdop << " vs " << theirs[i].hdop;
    }
}

// Leaves both name.nmea and name.gpx in the directory and returns the path of the GPX. The tests
// give the same .nmea file to GPSBabel afterwards, so this call must come first.
std::string Convert(const TempDir& dir, const std::string& capture, const std::string& name) {
    WriteFile(dir / (name + ".nmea"), capture);
    const TRun run = RunShell(Quote(TRELVIK_TRACK_CONVERT_PATH) + " --gpx " +
                              Quote(dir / (name + ".gpx")) + " " + Quote(dir / (name + ".nmea")));
    EXPECT_EQ(run.status, 0) << run.out;
    return dir / (name + ".gpx");
}

// Here `in` is a full path, while `out` is a file name inside the directory. Without `run` a
// non-zero exit fails the test; with it, the result is handed over unchecked and the caller judges
// it.
std::string GpsBabel(const TempDir& dir, const std::string& format, const std::string& in,
                     const std::string& out, TRun* run = nullptr) {
    const TRun result = RunShell(Quote(TRELVIK_GPSBABEL_PATH) + " -i " + format + " -f " +
                                 Quote(in) + " -o gpx,gpxver=1.1 -F " + Quote(dir / out));
    if (run) {
        *run = result;
    } else {
        EXPECT_EQ(result.status, 0) << result.out;
    }
    return dir / out;
}

// A walk of `fixes` fixes from 23:50 across midnight, GGA before RMC as most receivers send
// them, with full-precision positions in the southern and western hemispheres, mixed talkers,
// every 97th fix invalid, a bad checksum now and then, and a blank line after every block of
// eight sentences as the capture file has it.
std::string Walk(int fixes) {
    std::vector<std::string> lines;
    int sentences = 0;
    // Counts sentences, not lines, so the blank lines do not shift the blocks of eight.
    auto add = [&](const std::string& line) {
        lines.push_back(line);
        if (++sentences % 8 == 0) {
            lines.push_back("");
        }
    };
    for (int i = 0; i < fixes; ++i) {
        // The walk starts at second 85800 of the day, so fix 600 is midnight: the time wraps to
        // 000000 and the date below changes at the same fix. A walk of 600 fixes ends at 23:59:59
        // and never crosses it.
        const int second = (23 * 3600 + 50 * 60 + i) % 86400;
        char time[16], date[8], lat[24], lon[24], alt[16], body[160];
        std::snprintf(time, sizeof time, "%02d%02d%02d", second / 3600, second / 60 % 60,
                      second % 60);
        std::snprintf(date, sizeof date, "%s",
                      23 * 3600 + 50 * 60 + i < 86400 ? "311226" : "010127");
        // Degrees and minutes run together, as NMEA writes them. The multiplier spreads the digits
        // over all seven decimals; its product fits a 32-bit int up to i = 1739, which bounds the
        // length of the walk.
        std::snprintf(lat, sizeof lat, "33%02d.%07d", 52 + i / 6000, (i * 1234567) % 10000000);
        std::snprintf(lon, sizeof lon, "151%02d.%06d", 12 + i / 6000, (i * 76543) % 1000000);
        std::snprintf(alt, sizeof alt, "%d.%d", 10 + i % 50, i % 10);
        // Fixes 50, 147, 244 and so on are invalid. Both sentences of such a fix say so, with
        // quality 0 in the GGA and status V in the RMC.
        const bool invalid = i % 97 == 50;
        // The talker changes every third fix here and every fourth in the RMC, so the two
        // sentences of one fix may disagree: fix 1 has GPGGA and GNRMC. They still have to end up
        // as one point.
        std::snprintf(body, sizeof body, "%sGGA,%s,%s,S,%s,%c,%d,%02d,%d.%d,%s,M,-3.%d,M,,",
                      i % 3 ? "GP" : "GN", time, lat, lon, i % 2 ? 'W' : 'E',
                      invalid ? 0 : 1 + i % 2, 4 + i % 9, 1 + i % 3, i % 10, alt, i % 10);
        add(WithChecksum(body));
        std::snprintf(body, sizeof body, "%sRMC,%s,%c,%s,S,%s,%c,%d.%d,%d.%d,%s,,",
                      i % 4 ? "GN" : "GP", time, invalid ? 'V' : 'A', lat, lon, i % 2 ? 'W' : 'E',
                      i % 30, i % 10, i % 360, i % 10, date);
        add(WithChecksum(body));
        // This sentence brings its own checksum and so skips WithChecksum. A reader that accepted
        // it would place a midnight position in the middle of the walk and upset the comparison.
        if (i % 41 == 7) {
            add("$GPGGA,000000,3352.0,S,15112.0,E,1,08,0.9,1.0,M,1.0,M,,*00");
        }
    }
    return Capture(lines);
}

TEST(TrackOracle, GpsBabelReadsTheSameCaptureAsTheSamePoints) {
    TempDir dir;
    const std::string ours = Convert(dir, Walk(1500), "walk");
    const std::string theirs = GpsBabel(dir, "nmea", dir / "walk.nmea", "babel.gpx");
    const auto our_points = ReadGpx(ours);
    // 15 of the 1500 fixes are invalid, which leaves 1485. The bound keeps two nearly empty
    // readings from passing as agreement.
    ASSERT_GT(our_points.size(), 1400u);
    ExpectSamePoints(our_points, ReadGpx(theirs));
}

TEST(TrackOracle, GpsBabelAndGpxpyReadBackTrelviksGpx) {
    TempDir dir;
    const std::string ours = Convert(dir, Walk(600), "walk");
    const auto read_by_gpxpy = ReadGpx(ours);
    // Every fix but the invalid ones, in the segments they split.
    ASSERT_EQ(read_by_gpxpy.size(), 600u - 6);
    // The six invalid fixes, 50 to 535, each lie between valid ones, so they cut the track into
    // seven segments.
    EXPECT_EQ(read_by_gpxpy.back().segment, 7);
    EXPECT_EQ(read_by_gpxpy.front().time, "2026-12-31T23:50:00.000000Z");
    const auto read_back = ReadGpx(GpsBabel(dir, "gpx", ours, "back.gpx"));
    ExpectSamePoints(read_by_gpxpy, read_back);
    // GPSBabel keeps the segments it finds in a GPX file, though it makes none from invalid fixes
    // in NMEA.
    EXPECT_EQ(read_back.back().segment, 7);
    // gpxpy reads the speed and course of the extension: fix 1 is 1.1 kn at 1.1 degrees.
    EXPECT_EQ(read_by_gpxpy[1].speed, "0.566");
    // The course is passed on as it is, while the speed is converted from knots to metres per
    // second: 1.1 * 1852 / 3600 = 0.5659, written as 0.566.
    EXPECT_EQ(read_by_gpxpy[1].course, "1.1");
    // GPSBabel does not read the extension (see the known differences) but passes it on.
    EXPECT_NE(ReadFile(dir / "back.gpx").find("<gpxtpx:speed>0.566</gpxtpx:speed>"),
              std::string::npos);
}

// GPSBabel's known differences, each with its reason.
TEST(TrackOracle, GpsBabelKnownDifferences) {
    // The blocks share this directory, so each uses file names of its own.
    TempDir dir;
    {
        SCOPED_TRACE(
            "RMC before GGA: GPSBabel starts a point at each RMC and gives it the GGA "
            "before, so each fix gets the previous fix's altitude; Trelvik merges by time");
        const std::string capture = Capture({
            "@GPRMC,120000,A,4807.038,N,01131.000,E,,,010127,,",
            "@GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,100.0,M,46.9,M,,",
            "@GPRMC,120001,A,4807.039,N,01131.000,E,,,010127,,",
            "@GPGGA,120001,4807.039,N,01131.000,E,1,08,0.9,200.0,M,46.9,M,,",
        });
        const auto ours = ReadGpx(Convert(dir, capture, "rmc-first"));
        const auto theirs = ReadGpx(GpsBabel(dir, "nmea", dir / "rmc-first.nmea", "a.gpx"));
        ASSERT_EQ(ours.size(), 2u);
        EXPECT_EQ(ours[0].elevation, "100.0");
        EXPECT_EQ(ours[1].elevation, "200.0");
        ASSERT_EQ(theirs.size(), 2u);
        // No GGA precedes the first RMC, so its point has no elevation. The second point takes the
        // 100.0 of 12:00:00, and the 200.0 reaches no point.
        EXPECT_EQ(theirs[0].elevation, "-");
        EXPECT_EQ(theirs[1].elevation, "100.0");
    }
    {
        SCOPED_TRACE(
            "no RMC at all: GPSBabel drops every point for want of a date; Trelvik "
            "writes them without a time and says so");
        const std::string capture =
            Capture({"@GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,100.0,M,46.9,M,,"});
        const auto ours = ReadGpx(Convert(dir, capture, "no-date"));
        ASSERT_EQ(ours.size(), 1u);
        EXPECT_EQ(ours[0].time, "-");
        TRun run;
        // Passing `run` waives the check of the exit status, since the message is what matters
        // here.
        GpsBabel(dir, "nmea", dir / "no-date.nmea", "b.gpx", &run);
        EXPECT_NE(run.out.find("No date found"), std::string::npos) << run.out;
        // ReadGpx also expects the script to exit with 0, so this is a file that was read and held
        // no points, not a failed read.
        EXPECT_TRUE(ReadGpx(dir / "b.gpx").empty());
    }
    {
        SCOPED_TRACE(
            "speed and course: GPX 1.1 has no element for them and GPSBabel writes "
            "none, nor reads them from Garmin's TrackPointExtension, which it only "
            "passes on; Trelvik writes the extension, which most other readers use");
        const std::string capture =
            Capture({"@GPRMC,120000,A,4807.038,N,01131.000,E,10.0,90.0,010127,,"});
        const std::string ours = ReadFile(Convert(dir, capture, "speed"));
        const std::string theirs = ReadFile(GpsBabel(dir, "nmea", dir / "speed.nmea", "c.gpx"));
        // 10 knots * 1852 / 3600 = 5.1444 metres per second, written with three decimals.
        EXPECT_NE(ours.find("<gpxtpx:speed>5.144</gpxtpx:speed>"), std::string::npos);
        EXPECT_EQ(theirs.find("speed"), std::string::npos) << theirs;
    }
    {
        SCOPED_TRACE(
            "invalid fixes: GPSBabel leaves them out like Trelvik but keeps one "
            "segment; Trelvik starts a new segment after them");
        const std::string capture = Capture({
            "@GPRMC,120000,A,4807.038,N,01131.000,E,,,010127,,",
            "@GPRMC,120001,V,,,,,,,010127,,",
            "@GPRMC,120002,A,4807.038,N,01131.000,E,,,010127,,",
        });
        const auto ours = ReadGpx(Convert(dir, capture, "invalid"));
        const auto theirs = ReadGpx(GpsBabel(dir, "nmea", dir / "invalid.nmea", "d.gpx"));
        ASSERT_EQ(ours.size(), 2u);
        ASSERT_EQ(theirs.size(), 2u);
        // The second valid fix, at 12:00:02, comes after the V sentence and so opens segment 2.
        EXPECT_EQ(ours[1].segment, 2);
        EXPECT_EQ(theirs[1].segment, 1);
    }
}

// The figures of the demo track against the ones tests/track/gpx_figures.py works out from
// the GPX that Trelvik writes: gpxpy's times and box, and a distance by another formula.
TEST(TrackOracle, FiguresAgreeWithAnIndependentReckoning) {
    TempDir dir;
    const std::string capture = ReadFile(TRELVIK_SAMPLE_TRACK);
    ASSERT_FALSE(capture.empty());
    std::FILE* file = std::fopen((dir / "sample.gpx").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    track::TFileOutput output(file);
    track::TGpxWriter gpx(output, "sample");
    track::TTrackFiguresSink figures_sink;
    track::TTrackFanOut fan_out;
    // The fan-out gives the same points to the GPX writer and to the figures, so both sides of the
    // comparison rest on one run of the builder. Both sinks must be added before the first Feed.
    fan_out.Add(gpx);
    fan_out.Add(figures_sink);
    track::TTrackBuilder builder(fan_out);
    builder.Feed(capture);
    builder.Finish();
    // Closing comes after Finish, while output could still be written, and before the script runs,
    // because stdio may hold the last bytes in its buffer until then.
    std::fclose(file);
    const track::TTrackFigures& f = figures_sink.Figures();

    const TRun run = RunShell(Quote(TRELVIK_PYTHON_PATH) + " " + Quote(TRELVIK_GPX_FIGURES_SCRIPT) +
                              " " + Quote(dir / "sample.gpx"));
    ASSERT_EQ(run.status, 0) << run.out;
    std::map<std::string, std::string> theirs;
    std::istringstream lines(run.out);
    // Each line is a name and a value split at white space, so a value cannot contain a space.
    for (std::string name, value; lines >> name >> value;) {
        theirs[name] = value;
    }
    // A name the script did not print fails the test by name and yields -1. Looking it up directly
    // would insert an empty string, on which std::stod throws.
    auto number = [&](const std::string& name) {
        EXPECT_TRUE(theirs.count(name)) << name;
        return theirs.count(name) ? std::stod(theirs[name]) : -1.0;
    };
    EXPECT_EQ(static_cast<double>(f.points), number("points"));
    ASSERT_GT(f.points, 500u);
    // The two distance formulas differ slightly, so 0.1 percent is allowed: 5 m on a track of 5
    // km.
    EXPECT_NEAR(f.distance_m, number("distance_m"), number("distance_m") * 0.001);
    // A spherical Earth (gpxpy's own length) is within half a percent.
    EXPECT_NEAR(f.distance_m, number("gpxpy_length_2d_m"), number("distance_m") * 0.005);
    EXPECT_DOUBLE_EQ(f.duration_s, number("duration_s"));
    EXPECT_NEAR(f.moving_time_s, number("moving_time_s"), 1e-6);
    EXPECT_NEAR(f.max_speed_mps, number("max_speed_mps"), 0.001);  // the GPX has 3 decimals
    EXPECT_NEAR(f.elevation_gain_m, number("elevation_gain_m"), 1e-6);
    EXPECT_NEAR(f.elevation_loss_m, number("elevation_loss_m"), 1e-6);
    // These are optional values, and the lines below dereference them, so the test has to stop
    // here if one is unset.
    ASSERT_TRUE(f.min_elevation_m && f.max_elevation_m && f.bounds);
    EXPECT_DOUBLE_EQ(*f.min_elevation_m, number("min_elevation_m"));
    EXPECT_DOUBLE_EQ(*f.max_elevation_m, number("max_elevation_m"));
    EXPECT_NEAR(f.bounds->min_latitude, number("min_latitude"), 1e-9);
    EXPECT_NEAR(f.bounds->max_latitude, number("max_latitude"), 1e-9);
    EXPECT_NEAR(f.bounds->min_longitude, number("min_longitude"), 1e-9);
    EXPECT_NEAR(f.bounds->max_longitude, number("max_longitude"), 1e-9);
    ASSERT_TRUE(f.first_time && f.last_time);
    std::string first, last;
    // AppendIsoUtc adds to the end of the string it is given, so each time gets an empty string of
    // its own. The results are compared as exact text.
    track::AppendIsoUtc(first, f.first_time->date, f.first_time->time);
    track::AppendIsoUtc(last, f.last_time->date, f.last_time->time);
    EXPECT_EQ(first, theirs["first_time"]);
    EXPECT_EQ(last, theirs["last_time"]);
    // Not an empty agreement: the walk is a few kilometres with climbs and stops.
    EXPECT_GT(f.distance_m, 1000);
    EXPECT_GT(f.elevation_gain_m, 10);
    // Moving time below the full duration shows that the stops were really left out of it.
    EXPECT_LT(f.moving_time_s, f.duration_s);
}

}  // namespace
