// trelvik-cli's track: download --gpx and the other formats, export of capture files, and
// download --clear-after, which erases the logger's log only when the data is safe.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "cli/nmea_walk.h"
#include "support/pty_peer.h"
#include "support/scratch_mount.h"
#include "support/sim_process.h"
#include "track/nmea_lines.h"

namespace fs = std::filesystem;

namespace {

// The search goes on one character past each hit, not past its end, so overlapping matches would
// count too. The tags and line ends counted here can't overlap, so each is counted once.
size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// Each test starts a simulated logger on COM1 and then runs trelvik-cli against it. The logger's
// exchange log at logPath is the evidence of what was sent, and Total() asks the logger itself
// what it still holds. The order of the fields matters: logPath is built from dir, and sim,
// declared last, ends before its folders are removed.
class CliTrack : public testing::Test {
protected:
    void StartSim(std::vector<std::string> args) {
        // The simulator gets the value logPath has now, so a test that wants another log must set
        // it before the start.
        args.insert(args.end(), {"--log", logPath, "--full-speed"});
        // The new simulator is built before the assignment ends the old one, and both would use
        // the name COM1. A test that starts several resets sim in between.
        sim = std::make_unique<SimProcess>(ports.Folder() + "/COM1", args);
        // A failed ASSERT leaves only this helper. The test goes on and fails again at its first
        // exchange.
        ASSERT_TRUE(sim->Ready());
    }
    void StartNmeaSim(int fixes, std::vector<std::string> more = {}) {
        WriteFile(dir / "records.txt", NmeaRecords(fixes));
        // The records and block size go in front of the test's own arguments, and StartSim adds
        // the log after them. Each fix gives two records: 120 fixes make a total of 240.
        more.insert(more.begin(), {"--records", dir / "records.txt", "--block-bytes", "700"});
        StartSim(more);
    }
    std::unique_ptr<CliProcess> Run(std::vector<std::string> args,
                                    CliProcess::Streams streams = {}) {
        // The process is handed back after its end, so that a test can still read its exit code,
        // Out() and Err().
        auto cli = std::make_unique<CliProcess>(dir, std::move(args), streams);
        // An EXPECT, because an ASSERT can't leave a function that returns a value.
        EXPECT_TRUE(cli->Wait(60000)) << "trelvik-cli did not end";
        return cli;
    }
    // The clear requests the logger received.
    size_t ClearRequests() const { return ClearRequestsIn(logPath); }
    // This is a run of trelvik-cli of its own, so the simulator must still be alive and answering.
    // The text keeps its line end: "240\n".
    std::string Total() { return Run({"sum", "--port", "COM1"})->Out(); }

    TempDir dir;
    PortsFolder ports;
    std::string logPath = dir / "exchange.log";
    std::unique_ptr<SimProcess> sim;
};

TEST_F(CliTrack, DownloadWritesEveryFormatBesideTheCaptureAndSaysWhatItSkipped) {
    StartNmeaSim(200);
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "walk.TXT", "--gpx",
                    dir / "walk.gpx", "--kml", dir / "walk.kml", "--geojson", dir / "walk.geojson",
                    "--csv", dir / "walk.csv"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    // 200 fixes less the 4 invalid ones leave 196 points. The counts in each format below must
    // agree with this line.
    EXPECT_NE(cli->Err().find("trelvik-cli: track: 196 points written in 5 segments to " +
                              (dir / "walk.gpx")),
              std::string::npos)
        << cli->Err();
    EXPECT_NE(cli->Err().find("trelvik-cli: track: 4 invalid fixes left out"), std::string::npos);
    const std::string gpx = ReadFile(dir / "walk.gpx");
    EXPECT_EQ(Count(gpx, "<trkpt "), 196u);
    EXPECT_EQ(Count(gpx, "<trkseg>"), 5u);
    EXPECT_NE(gpx.find("<name>walk</name>"), std::string::npos);
    // The walk crosses midnight at the end of a year, so day, month and year must all move on
    // between two fixes.
    EXPECT_NE(gpx.find("<time>2026-12-31T23:59:59Z</time>"), std::string::npos);
    EXPECT_NE(gpx.find("<time>2027-01-01T00:00:00Z</time>"), std::string::npos);
    // One header line and 196 points.
    EXPECT_EQ(Count(ReadFile(dir / "walk.csv"), "\r\n"), 197u);
    EXPECT_EQ(Count(ReadFile(dir / "walk.kml"), "<LineString>"), 5u);
    EXPECT_EQ(Count(ReadFile(dir / "walk.geojson"), "\"Feature\""), 5u);
    // A side file still here would mean that an output was never moved to its final name.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
    }

    // The export of the capture the download wrote gives the same track.
    auto again = Run({"export", dir / "walk.TXT", "--gpx", dir / "again.gpx"});
    EXPECT_EQ(again->ExitCode(), 0) << again->Err();
    // The whole text is compared, the track's name included. It is "walk" in both although this
    // output is again.gpx, so the name comes from the capture and not from the output file.
    EXPECT_EQ(ReadFile(dir / "again.gpx"), gpx);
}

TEST_F(CliTrack, ExportReadsStandardInputAndSeveralCaptures) {
    WriteFile(dir / "a.TXT", Capture({"@GPRMC,120000,A,4807.038,N,01131.000,E,,,010127,,", ""}));
    // Without a line end at its end: the next file still begins a line of its own.
    WriteFile(dir / "b.TXT", WithChecksum("GPRMC,120001,A,4807.038,N,01131.000,E,,,010127,,"));
    WriteFile(dir / "c.TXT", Capture({"@GPRMC,120002,A,4807.038,N,01131.000,E,,,010127,,"}));
    auto several =
        Run({"export", dir / "a.TXT", dir / "b.TXT", dir / "c.TXT", "--csv", dir / "abc.csv"});
    // Each file holds one fix, a second after the one before. They join into one segment across
    // the file borders, and the CSV has a header and three rows.
    EXPECT_EQ(several->ExitCode(), 0) << several->Err();
    EXPECT_EQ(Count(ReadFile(dir / "abc.csv"), "\r\n"), 4u);
    EXPECT_NE(several->Err().find("track: 3 points written in 1 segment"), std::string::npos);

    // Run waits for the process to end, so the descriptor can be closed right after it. The -1
    // entries leave the other two streams to CliProcess, where Err() reads them.
    const int in = ::open((dir / "a.TXT").c_str(), O_RDONLY);
    auto piped = Run({"export", "-", "--csv", dir / "stdin.csv"}, {in, -1, -1});
    ::close(in);
    EXPECT_EQ(piped->ExitCode(), 0) << piped->Err();
    // NMEA gives degrees and minutes together: 4807.038 is 48 + 7.038 / 60 = 48.1173, and
    // 01131.000 is 11 + 31 / 60 = 11.516666667. This sentence has no altitude, speed, course or
    // quality, so those seven columns stay empty rather than zero.
    EXPECT_EQ(ReadFile(dir / "stdin.csv"),
              "segment,time,latitude,longitude,altitude_m,geoid_separation_m,speed_m_s,course_deg,"
              "fix_quality,satellites,hdop\r\n"
              "1,2027-01-01T12:00:00Z,48.117300000,11.516666667,,,,,,,\r\n");
}

// --stats alone reads the track and writes no file; the figures go to standard output, and the
// summary names them too.
TEST_F(CliTrack, ExportStatsPrintsTheFiguresAndWritesNoFile) {
    // 1855.3 m along the equator in 100 s, then 10 s standing, then 20 m up.
    WriteFile(dir / "walk.TXT",
              Capture({"@GPGGA,120000,0000.0000,N,01000.0000,E,1,08,0.9,100.0,M,,,,",
                       "@GPRMC,120000,A,0000.0000,N,01000.0000,E,36.0,90.0,010127,,",
                       "@GPGGA,120140,0000.0000,N,01001.0000,E,1,08,0.9,120.0,M,,,,",
                       "@GPRMC,120140,A,0000.0000,N,01001.0000,E,0.0,90.0,010127,,",
                       "@GPGGA,120150,0000.0000,N,01001.0000,E,1,08,0.9,120.0,M,,,,"}));
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            // The test's own record of trelvik-cli's output is no file of trelvik-cli's.
            if (entry.path().filename().string().rfind("cli-", 0) != 0) {
                names.push_back(entry.path().string());
            }
        }
        // The order of a directory walk is unspecified, so two lists can be compared only once
        // sorted.
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken after the capture is written, so a difference later can come only from the export.
    const std::vector<std::string> before = files();
    auto cli = Run({"export", "--stats", dir / "walk.TXT"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    // Five sentences make three points, as a GGA and an RMC of the same time are one point. One
    // minute of longitude at the equator is 1855.3 m, and 36.0 knots are 36 * 1852 / 3600 = 18.520
    // m/s, the speed field and not distance over time (18.553). The last GGA carries no date and
    // takes that of the RMC before it.
    EXPECT_EQ(cli->Out(),
              "points: 3\n"
              "segments: 1\n"
              "start: 2027-01-01T12:00:00Z\n"
              "end: 2027-01-01T12:01:50Z\n"
              "duration: 1:50 (110.0 s)\n"
              "distance: 1855.3 m\n"
              "moving time: 1:40 (100.0 s, steps faster than 0.5 m/s)\n"
              "max speed: 18.520 m/s (66.7 km/h)\n"
              "min elevation: 100.0 m\n"
              "max elevation: 120.0 m\n"
              "elevation gain: 20.0 m\n"
              "elevation loss: 0.0 m\n"
              "bounds: 0.000000000,10.000000000 to 0.000000000,10.016666667\n");
    EXPECT_NE(cli->Err().find("trelvik-cli: track: 3 points in 1 segment read, no file written\n"
                              "trelvik-cli: track: 1.86 km in 1:50 (1:40 moving), at most 66.7 "
                              "km/h, 20 m up and 0 m down\n"),
              std::string::npos)
        << cli->Err();
    // Compares names only, which is enough to show that no file was added or removed.
    EXPECT_EQ(files(), before);

    auto written = Run({"export", dir / "walk.TXT", "--stats", "--gpx", dir / "walk.gpx"});
    EXPECT_EQ(written->ExitCode(), 0) << written->Err();
    // Writing a track as well must not change the figures, nor must the place of --stats among the
    // arguments.
    EXPECT_EQ(written->Out(), cli->Out());
    EXPECT_NE(ReadFile(dir / "walk.gpx")
                  .find("<bounds minlat=\"0.000000000\" minlon=\"10.000000000\" "
                        "maxlat=\"0.000000000\" maxlon=\"10.016666667\"/>"),
              std::string::npos);

    const int empty = ::open("/dev/null", O_RDONLY);
    auto nothing = Run({"export", "--stats", "-"}, {empty, -1, -1});
    ::close(empty);
    // Empty input ends like a capture without a track: exit 7 and nothing on standard output, not
    // a table of zeros.
    EXPECT_EQ(nothing->ExitCode(), 7) << nothing->Err();
    EXPECT_EQ(nothing->Out(), "");
}

// The simulator's older records are not NMEA: a clear message, exit 7, and no file, not even an
// empty one; a file of that name from before stays as it was.
TEST_F(CliTrack, CaptureWithoutNmeaWritesNoFile) {
    StartSim({"--generate", "40", "--records-shape", "csv"});
    // One output exists already and the other doesn't, so both "left as it was" and "not created"
    // are tested in one run.
    WriteFile(dir / "old.gpx", "an earlier track");
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "csv.TXT", "--gpx",
                    dir / "old.gpx", "--kml", dir / "new.kml"});
    EXPECT_EQ(cli->ExitCode(), 7) << cli->Err();
    EXPECT_NE(cli->Err().find("trelvik-cli: no NMEA track in the download: no sentence with a "
                              "valid fix (RMC, GGA, GNS or GLL), so no file was written"),
              std::string::npos)
        << cli->Err();
    EXPECT_NE(cli->Err().find("lines skipped: not NMEA"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "old.gpx"), "an earlier track");
    EXPECT_FALSE(fs::exists(dir / "new.kml"));
    EXPECT_FALSE(fs::exists(dir / "new.partial.kml"));

    // The download failed only in its track: its capture was kept, and export can read it here and
    // come to the same result.
    auto exported = Run({"export", dir / "csv.TXT", "--geojson", dir / "x.geojson"});
    EXPECT_EQ(exported->ExitCode(), 7);
    EXPECT_NE(exported->Err().find("no NMEA track in " + (dir / "csv.TXT")), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "x.geojson"));
}

TEST_F(CliTrack, ClearAfterErasesOnceEverythingIsSafe) {
    StartNmeaSim(120);
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "walk.TXT", "--gpx",
                    dir / "walk.gpx", "--clear-after", "--yes"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    // The logger's answer goes to standard error. Standard output carries the transcript here, and
    // the clear is no part of that.
    EXPECT_NE(cli->Err().find("Clear Track Log Ok!"), std::string::npos) << cli->Err();
    EXPECT_EQ(cli->Out().find("Clear Track Log Ok!"), std::string::npos) << "not in the transcript";
    EXPECT_EQ(ClearRequests(), 1u);
    // 120 fixes, of which two are invalid.
    EXPECT_EQ(Count(ReadFile(dir / "walk.gpx"), "<trkpt "), 118u);
    EXPECT_EQ(Total(), "0\n");
}

// One line says why nothing was erased, with exit status 8, and the logger keeps its log.
TEST_F(CliTrack, ClearAfterErasesNothingWhenTheDataIsNotSafe) {
    // One way for the download to be unsafe or unconfirmed. The field why is the end of the
    // expected line, after the fixed prefix, and simGone marks a simulator that can't be asked for
    // its total afterwards.
    struct TCase {
        const char* name;
        std::vector<std::string> simFaults;
        std::vector<std::string> extra;
        const char* why;
        bool simGone;
    };
    const std::vector<TCase> cases = {
        {"a logger that hangs up",
         {"--hangup-after", "2"},
         {"--yes"},
         "the download did not end with its end line",
         true},
        {"a logger that falls silent",
         {"--silent-on", "2", "--silent-on", "3"},
         {"--yes"},
         "the download did not end with its end line",
         false},
        {"nobody to ask",
         {},
         {},
         "no terminal to ask \"Readlly Clear Track Log?\"; give --yes",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A log for each case, so that ClearRequests() can't count a request from an earlier one.
        // It has to be set before StartNmeaSim, which passes it on.
        logPath = dir / (std::string(c.name) + ".log");
        StartNmeaSim(120, c.simFaults);
        std::vector<std::string> args = {"download",  "--port",         "COM1",
                                         "--capture", dir / "walk.TXT", "--clear-after"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto cli = Run(args);
        EXPECT_EQ(cli->ExitCode(), 8) << cli->Err();
        const std::string line =
            std::string("trelvik-cli: --clear-after: nothing erased: ") + c.why + "\n";
        // Without this check a shorter output would make the subtraction below wrap around, and
        // substr would throw.
        ASSERT_GE(cli->Err().size(), line.size()) << cli->Err();
        // Compares the tail of the output, so the reason must be the last thing the user sees.
        EXPECT_EQ(cli->Err().substr(cli->Err().size() - line.size()), line) << cli->Err();
        EXPECT_EQ(ClearRequests(), 0u);
        if (!c.simGone) {
            EXPECT_EQ(Total(), "240\n");  // a record per sentence
        }
        // Ends this simulator before the next one takes the name COM1.
        sim.reset();
    }
}

// On a terminal the window's question comes once the download is safe; No keeps the log.
TEST_F(CliTrack, ClearAfterAsksTheWindowsQuestionOnATerminal) {
    // One simulator serves both answers, so their order matters: No must leave all 60 records for
    // the second round, and Yes then brings the total to 0.
    StartNmeaSim(30);
    struct TCase {
        std::string answer;
        int exitCode;
        std::string total;
    };
    for (const TCase& c : {TCase{"\n", 1, "60\n"}, TCase{"y\n", 0, "0\n"}}) {
        SCOPED_TRACE("answer \"" + c.answer + "\"");
        Terminal terminal;
        // Started directly and not through Run, which would wait for an end that can't come before
        // the question is answered. Standard input and error are the terminal, standard output is
        // not.
        CliProcess cli(dir,
                       {"download", "--port", "COM1", "--capture", dir / "walk.TXT", "--gpx",
                        dir / "walk.gpx", "--clear-after"},
                       {terminal.Slave(), -1, terminal.Slave()});
        terminal.CloseSlave();
        ASSERT_TRUE(terminal.WaitFor("Notice: Readlly Clear Track Log? [y/N] ", 20000))
            << terminal.Seen();
        EXPECT_NE(terminal.Seen().find("track: 29 points written"), std::string::npos)
            << "the track is written before the question";
        terminal.Type(c.answer);
        // Seen() is called during the wait so that the terminal is still attended to; a process
        // can block when nobody reads what it writes there.
        ASSERT_TRUE(cli.Wait(30000, [&] { terminal.Seen(); }));
        // A No is exit 1, apart from the 8 of a clear that was wanted but not possible.
        EXPECT_EQ(cli.ExitCode(), c.exitCode) << terminal.Seen();
        EXPECT_EQ(Total(), c.total);
    }
}

// A transcript on standard output is not on the disk: nothing is sent.
TEST_F(CliTrack, ClearAfterNeedsAFileOnTheDiskAndSendsNothingWithout) {
    StartNmeaSim(20);
    auto cli = Run({"download", "--port", "COM1", "--clear-after", "--yes"});
    EXPECT_EQ(cli->ExitCode(), 2);
    EXPECT_NE(cli->Err().find("--clear-after needs a file on the disk"), std::string::npos)
        << cli->Err();
    // Must come before Total(), which talks to the logger itself.
    EXPECT_EQ(ReadFile(logPath).find(" HOST "), std::string::npos);
    EXPECT_EQ(Total(), "40\n");
}

// The one line of a user who only wants the track.
TEST_F(CliTrack, ClearAfterWithOnlyTheTrackErasesOnceTheTrackIsSafe) {
    StartNmeaSim(60);
    auto cli =
        Run({"download", "--port", "COM1", "--gpx", dir / "track.gpx", "--clear-after", "--yes"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    // The track alone counts as the file on the disk; no capture is asked for. 60 fixes less one
    // invalid give 59 points.
    EXPECT_EQ(Count(ReadFile(dir / "track.gpx"), "<trkpt "), 59u);
    EXPECT_EQ(ClearRequests(), 1u);
    EXPECT_EQ(Total(), "0\n");
}

// A capture folder that fills up: on a 64 KiB tmpfs, first the capture itself does not fit,
// then the capture fits but its track does not.
TEST_F(CliTrack, ClearAfterErasesNothingWhenTheFolderFillsUp) {
    struct TCase {
        const char* name;
        int fixes;
        const char* why;
    };
    // 600 fixes are 1200 sentences, and at 55 bytes each they already pass the 65536 bytes of the
    // mount. 150 fixes are 300 sentences, which fit, but the GPX needs more room than they leave.
    const TCase cases[] = {
        {"capture too big", 600, "a file of the download could not be written"},
        {"track too big", 150, "the track file was not written"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchMount mount(64 * 1024);
        if (!mount.Mounted()) {
            // The skip leaves the whole test, not just this case, and comes before a simulator is
            // started.
            GTEST_SKIP()
                << "mount -t tmpfs was refused (needs root): the full folder is not tested";
        }
        // The log lies in dir and not on the mount, so the simulator can still write it when the
        // mount is full.
        logPath = dir / (std::string(c.name) + ".log");
        StartNmeaSim(c.fixes);
        auto cli = Run({"download", "--port", "COM1", "--capture", mount / "walk.TXT", "--gpx",
                        mount / "walk.gpx", "--clear-after", "--yes"});
        EXPECT_EQ(cli->ExitCode(), 8) << cli->Err();
        EXPECT_NE(
            cli->Err().find(std::string("trelvik-cli: --clear-after: nothing erased: ") + c.why),
            std::string::npos)
            << cli->Err();
        EXPECT_EQ(ClearRequests(), 0u);
        // Only a failed download keeps a partial track. When the download was complete and just
        // the track didn't fit, the capture holds everything and the cut track is removed.
        if (c.fixes == 600) {
            // The download itself failed: its track so far is kept, as its capture is.
            EXPECT_NE(cli->Err().find("what came is kept in " + (mount / "walk.partial.gpx")),
                      std::string::npos)
                << cli->Err();
        } else {
            EXPECT_FALSE(fs::exists(mount / "walk.partial.gpx"));
        }
        EXPECT_EQ(Total(), std::to_string(2 * c.fixes) + "\n");
        sim.reset();
    }
}

}  // namespace
