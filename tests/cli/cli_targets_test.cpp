// Every target a user can name, by command: regular files, links, /dev/null, pipes, FIFOs, a
// terminal, one file under two names. Each row says what is on the disk afterwards.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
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

// Each search begins one character after the last match, so overlapping matches count: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// The track's points and segments, without its name, which follows the capture's.
std::string Points(std::string gpx) {
    // Cuts the first name element, tags included. The 7 is the length of the closing tag: with the
    // opening tag at 10 and the closing one at 20, 20 + 7 - 10 = 17 characters go. A track without
    // a name comes back unchanged.
    const size_t name = gpx.find("<name>");
    if (name != std::string::npos) {
        gpx.erase(name, gpx.find("</name>", name) + 7 - name);
    }
    return gpx;
}

// Compared without printing the documents.
#define EXPECT_SAME_TRACK(actual, expected)                                             \
    EXPECT_TRUE(Points(actual) == Points(expected))                                     \
        << (actual).size() << " bytes, " << Count(actual, "<trkpt ") << " points, not " \
        << (expected).size() << " and " << Count(expected, "<trkpt ")

// Every name in the folder with ".partial" in it.
std::vector<std::string> Partials(const std::string& folder) {
    std::vector<std::string> names;
    // Goes into subfolders as well, so a partial file made in sub would be found.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".partial") != std::string::npos) {
            names.push_back(entry.path().string());
        }
    }
    return names;
}

class CliTargets : public testing::Test {
protected:
    // The records are written once here, so StartSim can be called again and again for the same
    // full log. The sub folder has to exist for paths that go through "sub/.." to resolve.
    void SetUp() override {
        WriteFile(dir / "records.txt", NmeaRecords(kFixes));
        fs::create_directory(dir / "sub");
    }
    void StartSim(std::vector<std::string> faults = {}) {
        // Stops the old simulator before the new one takes over the same port path and log file.
        sim.reset();
        std::vector<std::string> args = {
            "--records", dir / "records.txt", "--block-bytes", "700", "--log",
            logPath,     "--full-speed"};
        args.insert(args.end(), faults.begin(), faults.end());
        sim = std::make_unique<SimProcess>(ports.Folder() + "/COM1", args);
        ASSERT_TRUE(sim->Ready());
    }
    // Waits for the end, so the returned process can be asked for its exit code and output at
    // once. For a target that needs the test to act while the program runs, use CliProcess
    // directly, as the table test does.
    std::unique_ptr<CliProcess> Run(std::vector<std::string> args,
                                    CliProcess::Streams streams = {}) {
        auto cli = std::make_unique<CliProcess>(dir, std::move(args), streams);
        EXPECT_TRUE(cli->Wait(60000)) << "trelvik-cli did not end";
        return cli;
    }
    size_t ClearRequests() const { return ClearRequestsIn(logPath); }
    std::string Total() { return Run({"sum", "--port", "COM1"})->Out(); }
    // The track of the whole log, as export writes it to a new file.
    std::string ReferenceGpx() {
        // Needs no simulator, since export reads only the file. The records are the ones the
        // simulator serves, so a download must give the same track.
        WriteFile(dir / "reference.TXT", NmeaRecords(kFixes));
        auto cli = Run({"export", dir / "reference.TXT", "--gpx", dir / "reference.gpx"});
        EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
        return ReadFile(dir / "reference.gpx");
    }

    // Shared by the simulator's records, the reference track and the count of sentences, which
    // therefore agree.
    static constexpr int kFixes = 40;
    TempDir dir;
    PortsFolder ports;
    std::string logPath = dir / "exchange.log";
    std::unique_ptr<SimProcess> sim;
};

// A FIFO's reader, for as long as the test needs one.
class FifoReader {
public:
    // Opening a FIFO for reading blocks until a writer opens it, so it is done on a thread of its
    // own. The path is copied into the lambda because the caller's string may be gone before the
    // thread uses it.
    explicit FifoReader(const std::string& path)
        : thread_([this, path] { bytes_ = ReadFile(path); }) {}
    // Destroying a std::thread that is still joinable ends the whole program, so the join has to
    // happen here at the latest. It waits until a writer has opened the FIFO and closed it again.
    ~FifoReader() { Join(); }
    // The thread holds a pointer to this object, so a copy or a move would leave it writing into
    // the wrong one.
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // The bytes are safe to read without a lock only after the join. Later calls skip it and
    // return the same bytes.
    const std::string& Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

private:
    // Declared before the thread, because members are made in this order and the thread writes
    // here as soon as it starts.
    std::string bytes_;
    std::thread thread_;
};

// A pipe whose far end the test reads while the child writes.
class PipeReader {
public:
    // Reads in the background from the start, so a track larger than the pipe's buffer cannot
    // block the child. If the pipe could not be made, read fails on -1 and the thread ends at
    // once.
    PipeReader() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read_ = fds[0];
            write_ = fds[1];
        }
        thread_ = std::thread([this] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(read_, buffer, sizeof buffer)) > 0) {
                bytes_.append(buffer, static_cast<size_t>(n));
            }
        });
    }
    // The thread is joined before the read end is closed; otherwise it could go on reading a
    // descriptor number that something else had been given.
    ~PipeReader() {
        Bytes();
        ::close(read_);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    int WriteEnd() const { return write_; }
    // Called as soon as the child has been started, so that the child holds the last write end and
    // its exit is the end of the data.
    void CloseWriteEnd() {
        if (write_ >= 0) {
            ::close(write_);
        }
        write_ = -1;
    }
    // Closes this side's write end before joining. With it open, the thread would never see the
    // end and the join would wait for good.
    const std::string& Bytes() {
        CloseWriteEnd();
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

private:
    int read_ = -1, write_ = -1;
    std::string bytes_;
    std::thread thread_;
};

// The first three end as files on the disk and are checked there; the other four are written in
// place, and --clear-after turns them down.
enum class Kind { Regular, Symlink, Dangling, DevNull, Pipe, Fifo, Terminal };

struct TargetCase {
    const char* name;
    Kind kind;
};

const TargetCase kTargets[] = {
    {"a regular file there before", Kind::Regular},
    {"a link to a file", Kind::Symlink},
    {"a dangling link", Kind::Dangling},
    {"/dev/null", Kind::DevNull},
    {"standard output into a pipe", Kind::Pipe},
    {"a FIFO", Kind::Fifo},
    {"standard output on a terminal", Kind::Terminal},
};

// --gpx to each kind of target, by export and by download: a file is replaced by the whole
// track and its link stays a link; the other kinds get the track in place, with no partial
// file, no read-back and no wait. --clear-after refuses them all but the files, sending
// nothing.
TEST_F(CliTargets, EveryKindOfTrackTargetByCommand) {
    const std::string reference = ReferenceGpx();
    WriteFile(dir / "walk.TXT", NmeaRecords(kFixes));
    StartSim();
    // Three commands by seven targets, 21 rows. The third is a download with --clear-after and
    // --yes added.
    for (const char* command : {"export", "download", "--clear-after"}) {
        for (const TargetCase& c : kTargets) {
            SCOPED_TRACE(std::string(command) + " to " + c.name);
            const TempDir files;
            std::string target = files / "t.gpx";
            // Differs from the target only for links, where the track has to arrive in the file
            // the link points to.
            std::string checked = target;  // where the track must be afterwards
            std::unique_ptr<FifoReader> fifo;
            // Made for every row but read only by the pipe's. In the others its thread ends when
            // the write end is closed below.
            PipeReader pipe;
            Terminal terminal;
            CliProcess::Streams streams;
            switch (c.kind) {
                case Kind::Regular:
                    // The mode is unlike the usual default for new files, so the check at the end
                    // shows whether it was carried over to the replacement.
                    WriteFile(target, "an earlier track");
                    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
                    break;
                case Kind::Symlink:
                    WriteFile(files / "real.gpx", "an earlier track");
                    // The link's text is relative, so it resolves in the link's own folder,
                    // wherever the test was started.
                    fs::create_symlink("real.gpx", target);
                    checked = files / "real.gpx";
                    break;
                case Kind::Dangling:
                    // Nothing is called made.gpx yet: the download or export has to create it
                    // through the link.
                    fs::create_symlink("made.gpx", target);
                    checked = files / "made.gpx";
                    break;
                case Kind::DevNull:
                    target = "/dev/null";
                    break;
                case Kind::Pipe:
                    // This path leads to whatever the child's standard output is, here the pipe.
                    target = "/dev/stdout";
                    streams.out = pipe.WriteEnd();
                    break;
                case Kind::Fifo:
                    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
                    // With --clear-after there must be no reader: the refusal has to come without
                    // opening the FIFO, and a reader that no writer ever joined would hang the
                    // test in its destructor.
                    if (std::string(command) != "--clear-after") {
                        fifo = std::make_unique<FifoReader>(target);
                    }
                    break;
                case Kind::Terminal:
                    target = "/dev/stdout";
                    streams.out = terminal.Slave();
                    break;
            }
            std::vector<std::string> args =
                std::string(command) == "export"
                    ? std::vector<std::string>{"export", dir / "walk.TXT", "--gpx", target}
                    : std::vector<std::string>{"download",          "--port", "COM1", "--output",
                                               files / "saved.txt", "--gpx",  target};
            const bool clearAfter = std::string(command) == "--clear-after";
            if (clearAfter) {
                args.insert(args.end(), {"--clear-after", "--yes"});
            }
            // Taken before the run and compared as a difference, so requests that earlier rows
            // left in the log do not matter.
            const size_t clearsBefore = ClearRequests();
            CliProcess cli(dir, args, streams);
            pipe.CloseWriteEnd();
            terminal.CloseSlave();
            // The callback reads the terminal during the wait; a track longer than the terminal's
            // buffer would otherwise block the child. A FIFO or pipe opened once too often would
            // show here as a wait that does not end.
            ASSERT_TRUE(cli.Wait(30000, [&] { terminal.Seen(); })) << "waited on its target";
            const bool isFile =
                c.kind == Kind::Regular || c.kind == Kind::Symlink || c.kind == Kind::Dangling;
            if (clearAfter && !isFile) {
                EXPECT_EQ(cli.ExitCode(), 8) << cli.Err();
                EXPECT_NE(cli.Err().find("--clear-after: nothing erased: --gpx " + target +
                                         " is not a file on the disk"),
                          std::string::npos)
                    << cli.Err();
                // One line only: the refusal is the whole report, with no summary of a download.
                EXPECT_EQ(Count(cli.Err(), "\n"), 1u) << cli.Err();
                EXPECT_EQ(ClearRequests(), clearsBefore);
                EXPECT_FALSE(fs::exists(files / "saved.txt")) << "nothing was begun";
                // Nothing was erased, so the simulator still has its full log and the next row can
                // use it as it is.
                continue;
            }
            EXPECT_EQ(cli.ExitCode(), 0) << cli.Err();
            EXPECT_EQ(ClearRequests(), clearsBefore + (clearAfter ? 1 : 0));
            EXPECT_TRUE(Partials(files.Path()).empty());
            switch (c.kind) {
                case Kind::Regular:
                case Kind::Symlink:
                case Kind::Dangling:
                    EXPECT_SAME_TRACK(ReadFile(checked), reference);
                    break;
                case Kind::Pipe:
                    EXPECT_SAME_TRACK(pipe.Bytes(), reference);
                    break;
                case Kind::Fifo:
                    EXPECT_SAME_TRACK(fifo->Join(), reference);
                    break;
                case Kind::Terminal:
                    // A terminal may rewrite line ends on the way, so the text is not compared
                    // whole; the closing tag shows that it arrived to the end.
                    EXPECT_NE(terminal.Seen().find("</gpx>"), std::string::npos);
                    break;
                case Kind::DevNull:
                    break;
            }
            if (c.kind == Kind::Regular) {
                // The mask leaves the permission bits and drops those for the file's type, which
                // st_mode also holds.
                struct stat st {};
                ASSERT_EQ(::stat(checked.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0640u) << "the mode of the file replaced";
            }
            if (c.kind == Kind::Symlink || c.kind == Kind::Dangling) {
                EXPECT_TRUE(fs::is_symlink(target)) << "the link itself stays";
            }
            if (clearAfter) {
                // The erase has emptied the log, and the next row needs its 40 fixes back.
                StartSim();  // a full log again
            }
        }
    }
}

// One file under two names is refused before anything is opened, naming both options; the
// file keeps every byte and nothing is made beside it.
TEST_F(CliTargets, OneFileNamedTwiceIsRefusedAndNothingIsTouched) {
    // The refusals need no logger. It runs so that anything sent by mistake would be in its log,
    // which is checked after the last case.
    StartSim();
    WriteFile(dir / "c.TXT", "a capture");
    WriteFile(dir / "x.gpx", "a track");
    // Four ways to one file: a hard link, a symbolic link, a path through "sub/..", and a link to
    // a name that does not exist yet. In the last, neither name has a file to compare, so the
    // names have to be resolved.
    ASSERT_EQ(::link((dir / "c.TXT").c_str(), (dir / "hard.TXT").c_str()), 0);
    fs::create_symlink("c.TXT", dir / "soft.TXT");
    fs::create_symlink("new.gpx", dir / "dangling.gpx");
    struct Case {
        std::vector<std::string> args;
        // The middle of the error line: both options with the paths as they were typed, not as
        // they resolve.
        std::string named;
    };
    const std::string d = dir.Path().string();
    // In the first case the two names differ as typed: --capture adds .TXT to "c" and so arrives
    // at the c.TXT that --gpx names.
    const Case cases[] = {
        {{"download", "--capture", d + "/c", "--gpx", d + "/c.TXT"},
         "--capture " + d + "/c and --gpx " + d + "/c.TXT"},
        {{"download", "--output", d + "/x.gpx", "--gpx", d + "/x.gpx"},
         "--output " + d + "/x.gpx and --gpx " + d + "/x.gpx"},
        {{"download", "--gpx", d + "/y.gpx", "--kml", d + "/sub/../y.gpx"},
         "--gpx " + d + "/y.gpx and --kml " + d + "/sub/../y.gpx"},
        {{"download", "--capture", d + "/c", "--output", d + "/hard.TXT"},
         "--capture " + d + "/c and --output " + d + "/hard.TXT"},
        {{"download", "--gpx", d + "/new.gpx", "--csv", d + "/dangling.gpx"},
         "--gpx " + d + "/new.gpx and --csv " + d + "/dangling.gpx"},
        {{"export", d + "/c.TXT", "--csv", d + "/c.TXT"},
         "CAPTURE " + d + "/c.TXT and --csv " + d + "/c.TXT"},
        {{"export", d + "/c.TXT", "--gpx", d + "/soft.TXT"},
         "CAPTURE " + d + "/c.TXT and --gpx " + d + "/soft.TXT"},
        {{"export", d + "/c.TXT", "--gpx", d + "/sub/../c.TXT"},
         "CAPTURE " + d + "/c.TXT and --gpx " + d + "/sub/../c.TXT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] == "download") {
            // The port goes right after the command word. The rows leave it out because it is the
            // same for each download, and export takes none.
            args.insert(args.begin() + 1, {"--port", "COM1"});
        }
        SCOPED_TRACE(c.named);
        auto cli = Run(args);
        EXPECT_EQ(cli->ExitCode(), 2) << cli->Err();
        EXPECT_EQ(cli->Err(), "trelvik-cli: " + c.named + " name one file; give each its own\n");
        EXPECT_EQ(ReadFile(dir / "c.TXT"), "a capture");
        EXPECT_EQ(ReadFile(dir / "x.gpx"), "a track");
        // Neither name may exist even as an empty file, which an open before the comparison would
        // have left behind.
        EXPECT_FALSE(fs::exists(dir / "y.gpx"));
        EXPECT_FALSE(fs::exists(dir / "new.gpx"));
        EXPECT_TRUE(Partials(d).empty());
    }
    // Checked once, after all the cases, so it covers every one of them.
    EXPECT_EQ(ReadFile(logPath).find(" HOST "), std::string::npos) << "nothing was sent";
}

// A capture readable only by its owner stays so; one marked read-only is refused with the
// window's text before the port is opened.
TEST_F(CliTargets, ReplacedFilesKeepTheirModeAndReadOnlyOnesAreRefused) {
    StartSim();
    // The option is given as "private", without the extension, so the download below replaces this
    // very file.
    WriteFile(dir / "private.TXT", "mine");
    ASSERT_EQ(::chmod((dir / "private.TXT").c_str(), 0600), 0);
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "private"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    struct stat st {};
    ASSERT_EQ(::stat((dir / "private.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // One RMC sentence for each fix, 40 in all, shows that the file was really replaced and did
    // not just keep its mode by being left alone. The braces make an unsigned copy of the constant
    // to compare with.
    EXPECT_EQ(Count(ReadFile(dir / "private.TXT"), "$GNRMC"), size_t{kFixes});

    // Taken after the download that succeeds. From here on the log must not grow by a single byte.
    const std::string logBefore = ReadFile(logPath);

    for (const char* option : {"--capture", "--output", "--gpx"}) {
        SCOPED_TRACE(option);
        // Gives names such as ro--capture.TXT, a file for each option. They end in .TXT already,
        // so --capture names exactly this file.
        const std::string path = dir / (std::string("ro") + option + ".TXT");
        WriteFile(path, "read only");
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        auto refused = Run({"download", "--port", "COM1", option, path});
        EXPECT_EQ(refused->ExitCode(), 5) << refused->Err();
        EXPECT_EQ(refused->Err(),
                  "trelvik-cli: " + std::string(option) + " " + path + ": File access denied.\n");
        EXPECT_EQ(ReadFile(path), "read only");
    }
    EXPECT_TRUE(Partials(dir.Path()).empty());
    EXPECT_EQ(ReadFile(logPath), logBefore) << "the port was not even opened";
}

// After many runs' leftovers, the next free name is taken; none is overwritten.
TEST_F(CliTargets, LeftoversOfEarlierRunsAreNeverOverwritten) {
    // The hang-up cuts the download off after something has come, so there is a partial capture to
    // keep and a name to find for it.
    StartSim({"--hangup-after", "2"});
    WriteFile(dir / "t.TXT", "the old capture");
    // The first leftover has no number and the second is -2, so the names run t.partial.TXT,
    // t.partial-2.TXT and on to t.partial-120.TXT. Going past 99 also covers numbers of three
    // digits.
    for (int n = 1; n <= 120; ++n) {
        WriteFile(dir / ("t.partial" + (n > 1 ? "-" + std::to_string(n) : "") + ".TXT"),
                  "left over " + std::to_string(n));
    }
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "t"});
    EXPECT_EQ(cli->ExitCode(), 6) << cli->Err();
    for (int n = 1; n <= 120; ++n) {
        // Each file holds its own number, so one that was overwritten or renamed over another
        // would be noticed.
        EXPECT_EQ(ReadFile(dir / ("t.partial" + (n > 1 ? "-" + std::to_string(n) : "") + ".TXT")),
                  "left over " + std::to_string(n));
    }
    // With 1 to 120 taken, the next free name is -121, and the error line has to give that name
    // and not the usual one.
    EXPECT_NE(cli->Err().find("what came is kept in " + (dir / "t.partial-121.TXT")),
              std::string::npos)
        << cli->Err();
    EXPECT_FALSE(ReadFile(dir / "t.partial-121.TXT").empty());
    EXPECT_EQ(ReadFile(dir / "t.TXT"), "the old capture");
}

}  // namespace
