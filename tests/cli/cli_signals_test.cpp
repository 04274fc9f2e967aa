// Downloads cut off, signals in every phase of a command, and the erase question: what is on
// the disk afterwards, what was erased, and that the port is free again. Each phase is reached
// by waiting for what shows it (a file, a line, the system call the program waits in).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_process.h"
#include "cli/nmea_walk.h"
#include "support/pty_peer.h"
#include "support/sim_process.h"

namespace fs = std::filesystem;

namespace {

// WaitsIn takes these numbers to tell which call the child is blocked in. They hold for x86-64
// alone, since other architectures number their calls differently.
constexpr long kRead = 0, kWrite = 1, kOpenAt = 257;  // x86-64 system call numbers

// Looks in this one folder and not below it. The match is anywhere in the name, so both
// walk.partial.TXT and a numbered walk.partial-2.TXT count.
std::vector<std::string> Partials(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".partial") != std::string::npos) {
            names.push_back(entry.path().string());
        }
    }
    return names;
}

class CliSignals : public testing::Test {
protected:
    // Puts a fresh simulator with a full log on COM1; the faults go after the common arguments.
    // The fatal assertion is why this returns void, and it ends only this helper, not the test
    // that called it.
    void StartSim(int fixes, std::vector<std::string> faults = {}) {
        // The old simulator has to go first: make_unique builds the new one before the assignment
        // destroys the old, and for that time two would share the COM1 path and the log file.
        sim.reset();
        WriteFile(dir / "records.txt", NmeaRecords(fixes));
        // Blocks of 700 bytes are what the tests below count on when they wait for a capture of
        // more than 700 bytes.
        std::vector<std::string> args = {
            "--records", dir / "records.txt", "--block-bytes", "700", "--log",
            logPath,     "--full-speed"};
        args.insert(args.end(), faults.begin(), faults.end());
        sim = std::make_unique<SimProcess>(ports.Folder() + "/COM1", args);
        ASSERT_TRUE(sim->Ready());
    }
    // Runs a command to its end, for up to 60 seconds, and hands back the finished process for its
    // exit code and output. The check is an EXPECT because a fatal assertion cannot stand in a
    // function that returns a value.
    std::unique_ptr<CliProcess> Run(std::vector<std::string> args,
                                    CliProcess::Streams streams = {}) {
        auto cli = std::make_unique<CliProcess>(dir, std::move(args), streams);
        EXPECT_TRUE(cli->Wait(60000)) << "trelvik-cli did not end";
        return cli;
    }
    size_t ClearRequests() const { return ClearRequestsIn(logPath); }
    // The port is free and the log whole: what a second program sees.
    void ExpectLogKept(int fixes) {
        // Call this only after the command under test has ended, because sum opens COM1 itself.
        // The total is two for each fix, so 300 fixes must print 600.
        auto sum = Run({"sum", "--port", "COM1"});
        EXPECT_EQ(sum->ExitCode(), 0) << sum->Err();
        EXPECT_EQ(sum->Out(), std::to_string(2 * fixes) + "\n");
    }

    TempDir dir;
    PortsFolder ports;
    std::string logPath = dir / "exchange.log";
    // Declared last and so destroyed first: the simulator stops before the folders whose paths it
    // was given go away.
    std::unique_ptr<SimProcess> sim;
};

// The three files a download writes, there before with bytes of their own.
struct EarlierFiles {
    // The bytes written here have to match those in ExpectUnchanged. Each file gets text that no
    // download produces, so a target truncated, replaced or written in place shows up in the
    // comparison.
    explicit EarlierFiles(const TempDir& files)
        : capture(files / "walk.TXT"), output(files / "walk.out"), gpx(files / "walk.gpx") {
        WriteFile(capture, std::string(5000, 'c'));
        WriteFile(output, "an earlier transcript\r\n");
        WriteFile(gpx, "<gpx>an earlier track</gpx>");
    }
    void ExpectUnchanged() const {
        EXPECT_EQ(ReadFile(capture), std::string(5000, 'c'));
        EXPECT_EQ(ReadFile(output), "an earlier transcript\r\n");
        EXPECT_EQ(ReadFile(gpx), "<gpx>an earlier track</gpx>");
    }
    // The capture is named with its extension here; other tests pass plain "walk" and find the
    // result in walk.TXT.
    std::vector<std::string> Args() const {
        return {"download", "--port", "COM1",  "--capture", capture,
                "--output", output,   "--gpx", gpx};
    }
    std::string capture, output, gpx;
};

// However a download is cut off, the capture, the transcript and the track there before keep
// every byte; what came is kept beside each, under the names the error lines give.
TEST_F(CliSignals, CutOffDownloadKeepsEveryFileThereBefore) {
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        int signal;  // 0: the logger's doing
        // 6 when the logger falls silent or hangs up, otherwise 128 plus the signal: SIGTERM is 15
        // and gives 143, SIGINT is 2 and gives 130, SIGHUP is 1 and gives 129.
        int exitCode;
    };
    const Case cases[] = {
        {"silence at block 5", {"--split-reply", "5"}, 0, 6},
        {"hang-up", {"--hangup-after", "5"}, 0, 6},
        {"SIGTERM", {"--late-ms", "100"}, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", {"--late-ms", "100"}, SIGHUP, 128 + SIGHUP},
        {"SIGINT", {"--late-ms", "100"}, SIGINT, 128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir files;
        const EarlierFiles earlier(files);
        StartSim(300, c.faults);
        CliProcess cli(dir, earlier.Args());
        // The mark goes before the extension, so walk.TXT is kept as walk.partial.TXT and still
        // opens as its own kind of file.
        const std::string keptCapture = files / "walk.partial.TXT";
        const std::string keptOutput = files / "walk.partial.out";
        const std::string keptGpx = files / "walk.partial.gpx";
        // The signal must land in the middle of the download. More than 700 bytes in the partial
        // capture means that more than one block's worth has been saved; Wait(0) in the same
        // condition stops the poll early if the program has already ended.
        if (c.signal != 0) {
            ASSERT_TRUE(
                PollFor([&] { return ReadFile(keptCapture).size() > 700 || cli.Wait(0); }, 30000));
            // An exit code of -1 means still running. Without this check, a program that ended by
            // itself would be taken for one ended by the signal.
            ASSERT_EQ(cli.ExitCode(), -1) << "ended before the signal: " << cli.Err();
            cli.Signal(c.signal);
        }
        ASSERT_TRUE(cli.Wait(30000));
        EXPECT_EQ(cli.ExitCode(), c.exitCode) << cli.Err();
        earlier.ExpectUnchanged();
        EXPECT_NE(cli.Err().find("what came is kept in " + keptCapture + " and " + keptOutput),
                  std::string::npos)
            << cli.Err();
        EXPECT_NE(cli.Err().find("track: no track file written, the download did not end; what "
                                 "came is kept in " +
                                 keptGpx + "; " + earlier.gpx + " stays as it was"),
                  std::string::npos)
            << cli.Err();
        // The capture's carriage returns are taken out because the generated records have none.
        std::string blocks = ReadFile(keptCapture);
        std::erase(blocks, '\r');
        // Also rules out an empty capture, which would pass the prefix check below without proving
        // anything.
        EXPECT_GT(blocks.size(), 700u);
        // With position 0, rfind can match only at the very start, so this asks whether the
        // capture is a prefix of the full records.
        EXPECT_EQ(NmeaRecords(300).rfind(blocks, 0), 0u) << "the first blocks, whole";
        // Although the download broke off, the partial track must have its closing tag and at
        // least one point, so it can be opened as it is.
        EXPECT_NE(ReadFile(keptGpx).find("</gpx>"), std::string::npos) << "a whole document";
        EXPECT_NE(ReadFile(keptGpx).find("<trkpt "), std::string::npos);
        // One for each target and no stray fourth.
        EXPECT_EQ(Partials(files.Path()).size(), 3u);
        // Left out for the logger's faults, since sum would have to talk to the same simulator,
        // started with that fault.
        if (c.signal != 0) {
            ExpectLogKept(300);
        }
    }
}

// A pipe the child writes into and nobody reads: its first write waits for good.
struct FullPipe {
    FullPipe() {
        // Close-on-exec keeps both ends out of the programs the test starts, except where one is
        // handed over as a stream. A stray copy of the write end would keep Drain from ever seeing
        // the end.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        read = fds[0];
        write = fds[1];
        ::fcntl(write, F_SETFL, O_NONBLOCK);
        const std::string filler(4096, 'f');
        // Filled while non-blocking, so the write that finds no room fails instead of hanging the
        // test; with Linux's default 64 KiB pipe that is after 16 writes of 4096 bytes. Blocking
        // mode is then restored, because the flag belongs to the open pipe and not to one
        // descriptor: left on, the child's write would fail at once instead of waiting.
        while (::write(write, filler.data(), filler.size()) > 0) {
        }
        ::fcntl(write, F_SETFL, 0);
    }
    ~FullPipe() {
        CloseWriteEnd();
        ::close(read);
    }
    // To be called once the child has its own copy, and before Drain. The -1 makes a second call,
    // such as the destructor's, do nothing.
    void CloseWriteEnd() {
        if (write >= 0) {
            ::close(write);
        }
        write = -1;
    }
    // Everything written after the filler, read until the writer has gone.
    std::string Drain() {
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        // Reading also makes room, which releases the child's blocked write. The loop ends when
        // read returns 0, after the last write end is closed.
        while ((n = ::read(read, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        }
        // The filler is dropped by skipping leading f's, so the child's text must not begin with
        // that letter. If only filler came, the result is empty.
        const size_t start = bytes.find_first_not_of('f');
        return start == std::string::npos ? std::string() : bytes.substr(start);
    }
    int read = -1, write = -1;
};

// A signal in each phase: the program ends with 128 + its number, erases nothing, leaves the
// files there before as they were and no partial file of no value, and frees the port.
TEST_F(CliSignals, SignalInEveryPhaseEndsTheCommand) {
    constexpr int kFixes = 60;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        {
            SCOPED_TRACE("opening: the --output FIFO has no reader");
            const TempDir files;
            // Each phase on the port starts its own simulator, so a failure in one leaves nothing
            // behind for the next.
            StartSim(kFixes);
            WriteFile(files / "walk.TXT", "the old capture");
            // Opening a FIFO for writing blocks until some process opens it for reading, and here
            // none does.
            ASSERT_EQ(::mkfifo((files / "out.fifo").c_str(), 0600), 0);
            CliProcess cli(dir, {"download", "--port", "COM1", "--capture", files / "walk",
                                 "--output", files / "out.fifo"});
            // The capture is begun; the transcript's FIFO is opened next, and waits.
            ASSERT_TRUE(PollFor(
                [&] {
                    // Both conditions are needed. The program opens other files as it starts, so
                    // the system call alone could match too early; the partial capture shows that
                    // it has got past that.
                    return (fs::exists(files / "walk.partial.TXT") && cli.WaitsIn(kOpenAt)) ||
                           cli.Wait(0);
                },
                30000));
            ASSERT_EQ(cli.ExitCode(), -1) << cli.Err();
            cli.Signal(signal);
            ASSERT_TRUE(cli.Wait(30000));
            EXPECT_EQ(cli.ExitCode(), 128 + signal) << cli.Err();
            EXPECT_NE(cli.Err().find("trelvik-cli: interrupted"), std::string::npos) << cli.Err();
            EXPECT_EQ(ReadFile(files / "walk.TXT"), "the old capture");
            // Unlike a download cut off after some blocks, this one has nothing worth keeping, so
            // the empty partial capture must be gone.
            EXPECT_TRUE(Partials(files.Path()).empty()) << "nothing came: nothing kept";
            ExpectLogKept(kFixes);
        }
        {
            SCOPED_TRACE("final steps: the track written, the erase not yet sent");
            const TempDir files;
            StartSim(kFixes);
            WriteFile(files / "walk.TXT", "the old capture");
            // Standard error is the full pipe, which stops the program at the first line it prints
            // there. That makes a short moment between two steps last as long as the test needs.
            FullPipe err;
            CliProcess cli(dir,
                           {"download", "--port", "COM1", "--capture", files / "walk", "--gpx",
                            files / "walk.gpx", "--clear-after", "--yes"},
                           {-1, -1, err.write});
            // From here the child holds the only write end, so Drain ends when the child does.
            err.CloseWriteEnd();
            // Its first line, the track's summary, comes between the track's rename and the
            // capture's read-back, before the erase.
            ASSERT_TRUE(PollFor([&] { return cli.WaitsIn(kWrite, 2) || cli.Wait(0); }, 30000));
            ASSERT_EQ(cli.ExitCode(), -1);
            // The signal goes before the drain. The other way round, the freed write would let the
            // program run on towards the erase before the signal came.
            cli.Signal(signal);
            // Drained before the wait, because the child cannot finish its line, and so cannot
            // end, while the pipe is full.
            const std::string lines = err.Drain();
            ASSERT_TRUE(cli.Wait(30000));
            EXPECT_EQ(cli.ExitCode(), 128 + signal) << lines;
            EXPECT_NE(lines.find("interrupted"), std::string::npos) << lines;
            EXPECT_EQ(ClearRequests(), 0u);
            // The old text is gone here, in contrast to the opening phase: the download was
            // complete and already in place when the signal came.
            std::string capture = ReadFile(files / "walk.TXT");
            std::erase(capture, '\r');
            EXPECT_EQ(capture, NmeaRecords(kFixes)) << "the whole download, in place";
            EXPECT_TRUE(Partials(files.Path()).empty());
            ExpectLogKept(kFixes);
        }
        {
            SCOPED_TRACE("the question");
            const TempDir files;
            StartSim(kFixes);
            // Both the answer and the question go through this terminal: it is the child's
            // standard input and its standard error.
            Terminal terminal;
            CliProcess cli(
                dir, {"download", "--port", "COM1", "--capture", files / "walk", "--clear-after"},
                {terminal.Slave(), -1, terminal.Slave()});
            terminal.CloseSlave();
            ASSERT_TRUE(terminal.WaitFor("Clear Track Log? [y/N] ", 30000)) << terminal.Seen();
            cli.Signal(signal);
            // The callback keeps reading the terminal during the wait, so the child cannot get
            // stuck on output that nobody takes.
            ASSERT_TRUE(cli.Wait(30000, [&] { terminal.Seen(); }));
            EXPECT_EQ(cli.ExitCode(), 128 + signal) << terminal.Seen();
            EXPECT_EQ(ClearRequests(), 0u);
            EXPECT_TRUE(Partials(files.Path()).empty());
            ExpectLogKept(kFixes);
        }
        {
            SCOPED_TRACE("export, reading a capture from a pipe");
            const TempDir files;
            WriteFile(files / "t.gpx", "the old track");
            // The test keeps the write end open until the child has ended. The child therefore
            // sees no end of input, and only the signal can finish it.
            int in[2];
            ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
            CliProcess cli(dir, {"export", "-", "--gpx", files / "t.gpx"}, {in[0], -1, -1});
            ::close(in[0]);
            const std::string half = NmeaRecords(400);
            ASSERT_EQ(::write(in[1], half.data(), half.size()), static_cast<ssize_t>(half.size()));
            // The data was written before this poll, so a child blocked in read on descriptor 0
            // has already taken all of it.
            ASSERT_TRUE(PollFor([&] { return cli.WaitsIn(kRead, 0) || cli.Wait(0); }, 30000));
            ASSERT_EQ(cli.ExitCode(), -1) << cli.Err();
            // Without this, the check for no partial files at the end could pass because none had
            // ever been made.
            ASSERT_FALSE(Partials(files.Path()).empty()) << "the track is being written beside";
            cli.Signal(signal);
            ASSERT_TRUE(cli.Wait(30000));
            ::close(in[1]);
            EXPECT_EQ(cli.ExitCode(), 128 + signal) << cli.Err();
            EXPECT_EQ(ReadFile(files / "t.gpx"), "the old track");
            EXPECT_TRUE(Partials(files.Path()).empty()) << "made again by the next export";
        }
    }
}

// Keys pressed during the download are not the answer; the end of input is No; a terminal
// that goes away is a hang-up, every time.
TEST_F(CliSignals, TheQuestionReadsOnlyWhatIsTypedAfterIt) {
    constexpr int kFixes = 30;
    // One simulator serves all the runs. No run may erase anything, so the log has to be full
    // still at the end.
    StartSim(kFixes);
    struct Case {
        const char* name;
        std::string typedBefore;
        // Called once the question is on the screen, so what it types comes after the prompt.
        std::function<void(Terminal&)> atTheQuestion;
        int exitCode;
    };
    // An early "y" would mean Yes if it were taken as the answer; the bare Enter that follows
    // means No and gives exit code 1. The byte 0x04 is Ctrl-D, which a terminal turns into end of
    // input on an empty line. Closing the master end hangs the terminal up: 128 + 1 is 129.
    const Case cases[] = {
        {"type-ahead, then Enter", "y\n", [](Terminal& t) { t.Type("\n"); }, 1},
        {"end of input", "", [](Terminal& t) { t.Type("\x04"); }, 1},
        {"the terminal closed", "y\n", [](Terminal& t) { t.CloseMaster(); }, 128 + SIGHUP},
    };
    for (const Case& c : cases) {
        // The two answers run once each. The closed terminal runs six times, since its outcome
        // could depend on timing.
        for (int run = 0; run < (c.exitCode == 1 ? 1 : 6); ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run + 1));
            Terminal terminal;
            terminal.Type(c.typedBefore);  // waits in the terminal before the program starts
            CliProcess cli(
                dir, {"download", "--port", "COM1", "--capture", dir / "walk", "--clear-after"},
                {terminal.Slave(), -1, terminal.Slave()});
            terminal.CloseSlave();
            ASSERT_TRUE(terminal.WaitFor("Clear Track Log? [y/N] ", 30000)) << terminal.Seen();
            c.atTheQuestion(terminal);
            ASSERT_TRUE(cli.Wait(30000, [&] { terminal.Seen(); }));
            EXPECT_EQ(cli.ExitCode(), c.exitCode) << terminal.Seen();
            EXPECT_EQ(ClearRequests(), 0u);
        }
    }
    ExpectLogKept(kFixes);
}

// A record changed on the line, or cut, is found by its NMEA checksum: the copy on the disk is
// not the logger's, so nothing is erased, and the line says how many.
TEST_F(CliSignals, ClearAfterErasesNothingAfterADamagedRecord) {
    struct Case {
        const char* name;
        // Takes the records by value and returns the damaged copy. The lambdas capture nothing, so
        // they convert to a plain function pointer.
        std::string (*damage)(std::string);
        const char* why;
    };
    const Case cases[] = {
        {"a flipped byte",
         [](std::string records) {
             // An NMEA checksum is the XOR of the characters between $ and *, so changing one bit
             // in there always changes it. Offset 20 from the $ is past the sentence's name and
             // within its fields.
             records[records.find("$GNRMC") + 20] ^= 0x01;
             return records;
         },
         "1 NMEA sentence fails its checksum, so the copy is not what the logger holds"},
        {"a flipped byte and a cut sentence",
         [](std::string records) {
             records[records.find("$GNGGA") + 20] ^= 0x02;
             // The search starts halfway through the records, so the cut falls on a different
             // sentence from the flipped byte near the start, and each is counted under its own
             // heading.
             const size_t rmc = records.find("$GNRMC", records.size() / 2);
             const size_t end = records.find('\n', rmc);
             // Takes out the three characters before the newline, the * and the two checksum
             // digits. The line still ends where it did but has no checksum to compare, so it
             // counts as cut short and not as failed.
             return records.erase(end - 3, 3);
         },
         "1 NMEA sentence fails its checksum and 1 was cut short, so the copy is not what the "
         "logger holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // StartSim would write undamaged records, so the simulator is started here by hand with
        // the same options.
        sim.reset();
        WriteFile(dir / "damaged.txt", c.damage(NmeaRecords(50)));
        sim = std::make_unique<SimProcess>(
            ports.Folder() + "/COM1",
            std::vector<std::string>{"--records", dir / "damaged.txt", "--block-bytes", "700",
                                     "--log", logPath, "--full-speed"});
        ASSERT_TRUE(sim->Ready());
        auto cli = Run(
            {"download", "--port", "COM1", "--capture", dir / "walk", "--clear-after", "--yes"});
        EXPECT_EQ(cli->ExitCode(), 8) << cli->Err();
        // The whole of standard error is compared, so a second line or any other message fails the
        // test too.
        EXPECT_EQ(cli->Err(),
                  std::string("trelvik-cli: --clear-after: nothing erased: ") + c.why + "\n");
        EXPECT_EQ(ClearRequests(), 0u);
        // The damaged sentences are still in the logger and still counted: the total stays 100.
        ExpectLogKept(50);
    }
}

}  // namespace
