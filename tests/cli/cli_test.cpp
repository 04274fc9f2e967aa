// trelvik-cli against the simulated logger on a pseudo-terminal, as a script or a user
// would run it: exit codes, standard output, standard error, the capture file.

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/ioctl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "support/pty_peer.h"
#include "support/sim_process.h"

namespace fs = std::filesystem;

namespace {

// Bytes of a hex string as the exchange log writes it ("24 24 00 0F ...").
std::string FromLogHex(const std::string& hex) {
    std::string bytes;
    // Each byte takes two digits and a separator, so the step is three: "24 24 00 0F" has 11
    // characters, i takes 0, 3, 6 and 9, and four bytes come out. The bound i + 1 lets the last
    // pair end the string without a trailing space, and an empty string gives no bytes.
    for (size_t i = 0; i + 1 < hex.size(); i += 3) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// What the capture file gets for one data reply: its record bytes, "|" as CR LF, then CR LF.
std::string CaptureOfReply(const std::string& frame) {
    // Bytes 2 and 3 hold the length, high byte first: 01 2C gives 300. The casts come before the
    // shift because a plain char may be signed, and a byte of 80 hex or more would then turn
    // negative and spoil the sum.
    const size_t length = (static_cast<uint8_t>(frame[2]) << 8) | static_cast<uint8_t>(frame[3]);
    std::string text;
    // Record bytes start at index 11 and stop five short of the length: with length 20, k runs
    // from 11 to 14. Adding 5 to k instead of subtracting it from the unsigned length keeps a
    // short length from wrapping round; 16 or less gives no record bytes.
    for (size_t k = 11; k + 5 < length; ++k) {
        text += frame[k] == '|' ? std::string("\r\n") : std::string(1, frame[k]);
    }
    // The closing CR LF is added whatever the records end with, so a block whose last record byte
    // is "|" ends in two CR LF pairs.
    return text + "\r\n";
}

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// Gives each test its own temporary folder, port folder and exchange log. StartSim puts a
// simulated logger behind COM1, Run lets the program talk to it, and Frames, DataReplies and
// Expected then read back what the simulator wrote. The program and the tests share nothing but
// these files and the port.
class Cli : public testing::Test {
protected:
    // Whole replies at once: paced bytes could be split into two chunks on a loaded machine.
    void StartSim(std::vector<std::string> args) {
        // The paths are taken as they stand at this moment, so a test that wants another log must
        // set logPath before it calls StartSim.
        args.insert(args.end(), {"--log", logPath, "--expect-capture", expectPath, "--full-speed"});
        // The new simulator is built before the assignment destroys the old one, and both would
        // use the COM1 entry. Tests that start several in a loop therefore call sim.reset() at the
        // end of each round.
        sim = std::make_unique<SimProcess>(ports.Folder() + "/COM1", args);
        // A failed ASSERT leaves this helper, not the test that called it; the failure is recorded
        // and the test goes on.
        ASSERT_TRUE(sim->Ready());
    }
    // Runs the program to its end (at most a minute) with the given streams.
    std::unique_ptr<CliProcess> Run(std::vector<std::string> args,
                                    CliProcess::Streams streams = {}) {
        auto cli = std::make_unique<CliProcess>(dir, std::move(args), streams);
        // EXPECT and not ASSERT, since gtest's fatal checks need a function that returns void. A
        // program that overruns the minute is returned with exit code -1 and killed when its
        // CliProcess is destroyed.
        EXPECT_TRUE(cli->Wait(60000)) << "trelvik-cli did not end";
        return cli;
    }
    // Reads the log anew on each call and keeps its order, so a later call can return more frames
    // than an earlier one. The tests ask for "HOST", the program's requests, and "SIM", the
    // simulator's replies.
    std::vector<LoggedFrame> Frames(const std::string& who) const {
        std::vector<LoggedFrame> frames;
        for (const auto& f : ReadExchangeLog(logPath)) {
            if (f.who == who) {
                frames.push_back(f);
            }
        }
        return frames;
    }
    // The logger's data replies, as frames.
    std::vector<std::string> DataReplies() const {
        std::vector<std::string> replies;
        for (const auto& f : Frames("SIM")) {
            const std::string frame = FromLogHex(f.hex);
            // The size is tested first so that frame[4], and the length bytes CaptureOfReply
            // reads, exist. Without the cast, 90 hex in a signed char would be negative and would
            // not compare equal.
            if (frame.size() >= 16 && static_cast<uint8_t>(frame[4]) == 0x90) {
                replies.push_back(frame);
            }
        }
        return replies;
    }
    std::string Expected() const { return ReadFile(expectPath); }

    TempDir dir;
    PortsFolder ports;
    // Both paths are built from dir, which must therefore be declared above them. Tests that start
    // more than one simulator point logPath elsewhere, so that the counts of one round don't
    // include another's frames.
    std::string logPath = dir / "exchange.log";
    std::string expectPath = dir / "expected.TXT";
    // Declared last and so destroyed first: the simulator goes while the folders holding its log
    // and its port entry still exist.
    std::unique_ptr<SimProcess> sim;
};

// One error line on standard error, with the program's name.
void ExpectOneErrorLine(const std::string& err, const std::string& containing) {
    // rfind with position 0 can match nowhere but at the start, so a result of 0 means "begins
    // with". The same test is used throughout this file.
    EXPECT_EQ(err.rfind("trelvik-cli: ", 0), 0u) << err;
    // One line feed in all, and the next check wants it as the last character: together they allow
    // a single complete line.
    EXPECT_EQ(Count(err, "\n"), 1u) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_NE(err.find(containing), std::string::npos) << err;
}

// The transcript as "Save" writes it: start line, the capture's bytes, end line, CR LF.
void ExpectTranscriptAroundCapture(const std::string& transcript, const std::string& capture,
                                   bool withEndLine) {
    // "Start... " is nine characters long, which is why the searches below begin at position 9,
    // where the date and time stand.
    ASSERT_EQ(transcript.rfind("Start... ", 0), 0u);
    const size_t startEnd = transcript.find("\r\n");
    ASSERT_NE(startEnd, std::string::npos);
    // The first CR or LF of any kind must be the one that starts the CR LF pair, so a lone CR or
    // LF inside the start line fails here.
    EXPECT_EQ(transcript.find_first_of("\r\n", 9), startEnd) << "one start line";
    // The time differs from run to run, so a slash is all that is asked of it.
    EXPECT_NE(transcript.find('/', 9), std::string::npos) << "date/time";
    const std::string rest = transcript.substr(startEnd + 2);
    // Fatal because substr throws when its start lies past the end, which would happen below if
    // the transcript were shorter than the capture.
    ASSERT_GE(rest.size(), capture.size());
    EXPECT_EQ(rest.substr(0, capture.size()), capture);
    const std::string tail = rest.substr(capture.size());
    if (withEndLine) {
        ASSERT_EQ(tail.rfind("End... ", 0), 0u) << tail;
        // The first CR LF must begin four characters before the end, which leaves room for two
        // pairs and no second line. "End... 1/2" with both pairs is 14 characters long, and its
        // first pair is at 10.
        EXPECT_EQ(tail.find("\r\n"), tail.size() - 4) << "one end line, then CR LF";
        EXPECT_EQ(tail.substr(tail.size() - 4), "\r\n\r\n");
    } else {
        EXPECT_EQ(tail, "\r\n") << "no end line, only the closing CR LF of Save";
    }
}

TEST_F(Cli, DownloadWritesTheExpectedCaptureAndTheTranscriptAsSaveWould) {
    StartSim({"--generate", "300", "--block-bytes", "600"});
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "track"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    EXPECT_EQ(cli->Err(), "") << "nothing but errors when standard error is not a terminal";
    // The option said "track" and the file is track.TXT: a name without the extension gets it
    // added.
    const std::string capture = ReadFile(dir / "track.TXT");
    EXPECT_FALSE(capture.empty());
    EXPECT_EQ(capture, Expected());
    ExpectTranscriptAroundCapture(cli->Out(), capture, true);
    // More than ten data replies show that the capture was put together from many blocks, so the
    // joins between them were tested too.
    EXPECT_GT(DataReplies().size(), 10u);
}

TEST_F(Cli, OutputFileHoldsTheSameTranscriptAsStandardOutput) {
    StartSim({"--generate", "120", "--block-bytes", "300"});
    auto cli = Run({"download", "-p", "COM1", "-o", dir / "saved.txt"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    EXPECT_EQ(cli->Out(), "");
    // No capture was asked for here, so the simulator's own expected file supplies the bytes that
    // should stand between the start and end lines.
    ExpectTranscriptAroundCapture(ReadFile(dir / "saved.txt"), Expected(), true);
}

TEST_F(Cli, DeviceGivenByPathWorksLikeItsPortName) {
    StartSim({"--generate", "321", "--records-shape", "csv"});  // a record a fix
    auto cli = Run({"sum", "--port", sim->SlavePath()});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    EXPECT_EQ(cli->Out(), "321\n");
}

TEST_F(Cli, SumPrintsTheTotalAsEdit1ShowsIt) {
    StartSim({"--generate", "321", "--records-shape", "csv"});  // a record a fix
    auto cli = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    EXPECT_EQ(cli->Out(), "321\n");
    EXPECT_EQ(cli->Err(), "");
    EXPECT_EQ(Frames("HOST").size(), 1u) << "one request, nothing more";
}

TEST_F(Cli, ClearLogWithYesErasesTheLog) {
    StartSim({"--generate", "50"});
    auto clear = Run({"clear-log", "--port", "COM1", "--yes"});
    EXPECT_EQ(clear->ExitCode(), 0) << clear->Err();
    EXPECT_EQ(clear->Out(), "Clear Track Log Ok!\n");
    // A second run asks the logger itself for its total, which proves that the erase reached it;
    // the message above could be printed without that.
    auto sum = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(sum->Out(), "0\n");
}

TEST_F(Cli, ClearLogWithoutTerminalOrYesRefusesAndSendsNothing) {
    StartSim({"--generate", "50", "--records-shape", "csv"});
    // Run gives the child /dev/null as input and a file as standard error, so there is no terminal
    // to put the question on.
    auto cli = Run({"clear-log", "--port", "COM1"});
    EXPECT_EQ(cli->ExitCode(), 2);
    ExpectOneErrorLine(cli->Err(), "--yes");
    EXPECT_TRUE(Frames("HOST").empty());
    // The run after the refusal must still find all 50 records, which also shows that the port was
    // left usable.
    auto sum = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(sum->Out(), "50\n");
}

TEST_F(Cli, ClearLogAsksTheWindowsQuestionOnATerminal) {
    StartSim({"--generate", "50", "--records-shape", "csv"});
    // The cases share one simulated log, so the answer that erases it has to come last; the three
    // before it each expect the 50 records to be there still.
    struct Case {
        std::string answer;
        int exitCode;
        std::string total;
    };
    // Enter alone is No: the question erases the log.
    for (const Case& c : {Case{"n\n", 1, "50\n"}, Case{"\n", 1, "50\n"}, Case{"maybe\n", 1, "50\n"},
                          Case{"y\n", 0, "0\n"}}) {
        SCOPED_TRACE("answer \"" + c.answer + "\"");
        // A new terminal for each answer starts with nothing seen, so WaitFor can't be satisfied
        // by the question of an earlier round.
        Terminal terminal;
        // Input and standard error are the terminal while standard output goes to a file, so
        // finding the question in Seen() shows that it is written to standard error.
        CliProcess cli(dir, {"clear-log", "--port", "COM1"},
                       {terminal.Slave(), -1, terminal.Slave()});
        terminal.CloseSlave();
        ASSERT_TRUE(terminal.WaitFor("Notice: Readlly Clear Track Log? [y/N] ", 20000))
            << terminal.Seen();
        terminal.Type(c.answer);
        // Reading the terminal while waiting keeps its buffer from filling up, which could block
        // the child in a write and make the wait time out.
        ASSERT_TRUE(cli.Wait(30000, [&] { terminal.Seen(); }));
        EXPECT_EQ(cli.ExitCode(), c.exitCode) << terminal.Seen();
        auto sum = Run({"sum", "--port", "COM1"});
        EXPECT_EQ(sum->Out(), c.total);
    }
}

TEST_F(Cli, SilentLoggerGivesErrorAfterTheResend) {
    // Silencing requests 1 and 2 covers the first try and its resend. The frame count at the end
    // shows that the program gives up after those two.
    StartSim({"--silent-on", "1", "--silent-on", "2"});
    auto cli = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(cli->ExitCode(), 4);
    ExpectOneErrorLine(cli->Err(), "Error!");
    EXPECT_EQ(cli->Out(), "");
    EXPECT_EQ(Frames("HOST").size(), 2u) << "the request and its one resend";
}

TEST_F(Cli, SilentLoggerEndsADownloadWithNoAnswer) {
    StartSim({"--silent-on", "1", "--silent-on", "2"});
    auto cli = Run({"download", "--port", "COM1"});
    EXPECT_EQ(cli->ExitCode(), 4);
    ExpectOneErrorLine(cli->Err(), "Error!");
    EXPECT_EQ(cli->Out(), "\r\n") << "an empty transcript, as Save writes it";
}

TEST_F(Cli, PortThatCannotBeOpenedSaysWhyAndWhatItMapsTo) {
    // Every port of the private folder links to a missing device; COM6 to a plain file.
    std::ofstream(dir / "plain-file") << "x";
    ports.Link("COM6", dir / "plain-file");
    struct Case {
        std::string port, text;
    };
    // Two different failures with one exit code: for COM5 the open itself fails, while COM6 leads
    // to a file that opens but isn't a serial device.
    for (const Case& c : {Case{"COM5", "Error opening serial port."},
                          Case{"COM6", "File handle is not a comm handle "}}) {
        SCOPED_TRACE(c.port);
        auto cli = Run({"download", "--port", c.port, "--capture", dir / "untouched"});
        EXPECT_EQ(cli->ExitCode(), 3);
        ExpectOneErrorLine(cli->Err(), c.text);
        // The check stops at the arrow, so the error must show the port's name and its entry in
        // the folder, while the target behind it is left open.
        EXPECT_NE(cli->Err().find(c.port + " (" + ports.Folder() + "/" + c.port + " -> "),
                  std::string::npos)
            << cli->Err();
        EXPECT_FALSE(fs::exists(dir / "untouched.TXT")) << "no capture file for a closed port";
    }
}

TEST_F(Cli, HangUpMidDownloadStopsWithoutTheEndLine) {
    StartSim({"--generate", "400", "--block-bytes", "500", "--hangup-after", "4"});
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "track.TXT"});
    EXPECT_EQ(cli->ExitCode(), 6);
    ExpectOneErrorLine(cli->Err(), "without its end line: the line was hung up");
    const std::string capture = ReadFile(dir / "track.TXT");
    std::string fourBlocks;
    // The expected bytes are rebuilt from the frames in the exchange log, so the capture is
    // compared with what was sent before the hang-up and not with the whole download.
    for (const auto& reply : DataReplies()) {
        fourBlocks += CaptureOfReply(reply);
    }
    EXPECT_EQ(DataReplies().size(), 4u);
    EXPECT_EQ(capture, fourBlocks);
    // What was kept must also be the beginning of the full capture: nothing skipped, nothing out
    // of order.
    EXPECT_EQ(Expected().rfind(capture, 0), 0u);
    ExpectTranscriptAroundCapture(cli->Out(), capture, false);
}

TEST_F(Cli, SplitReplyEndsTheDownloadQuietlyAsStopped) {
    StartSim({"--generate", "200", "--split-reply", "3"});
    auto cli = Run({"download", "--port", "COM1"});
    // The exit code is the same as for a hang-up; the reason given in the error line is what tells
    // the two apart.
    EXPECT_EQ(cli->ExitCode(), 6);
    ExpectOneErrorLine(cli->Err(), "without its end line: the logger fell silent");
}

TEST_F(Cli, CaptureFileThatCannotBeCreatedStopsBeforeAnythingIsSent) {
    StartSim({"--generate", "50"});
    // The folder doesn't exist, so creating the file fails. The error line names track.TXT, which
    // shows that the extension is added before the file is opened.
    auto cli = Run({"download", "--port", "COM1", "--capture", dir / "no-such-folder/track"});
    EXPECT_EQ(cli->ExitCode(), 5);
    ExpectOneErrorLine(
        cli->Err(), "capture file " + (dir / "no-such-folder/track.TXT") + ": Invalid filename.");
    // No request in the log means that the file is tried before the logger is spoken to.
    EXPECT_TRUE(Frames("HOST").empty());
}

TEST_F(Cli, OutputFileThatCannotBeCreatedIsAFileError) {
    StartSim({"--generate", "50"});
    // Unlike the capture, the output file keeps its name as given: the error line expects "out"
    // without an extension.
    auto cli = Run({"download", "--port", "COM1", "--output", dir / "no-such-folder/out"});
    EXPECT_EQ(cli->ExitCode(), 5);
    ExpectOneErrorLine(cli->Err(),
                       "output file " + (dir / "no-such-folder/out") + ": Invalid filename.");
    EXPECT_TRUE(Frames("HOST").empty());
}

// A full disk under the transcript: the first write fails, and the download stops there.
TEST_F(Cli, TranscriptOnAFullDiskStopsTheDownloadWithOneErrorLine) {
    struct Case {
        const char* name;
        bool toOutputOption;  // --output /dev/full, else standard output on /dev/full
        const char* error;
    };
    const Case cases[] = {
        {"--output", true, "output file /dev/full: Disk full."},
        {"standard output", false, "standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A log for each case, so that the count of requests below doesn't include those of the
        // case before.
        logPath = dir / (std::string(c.toOutputOption ? "output" : "stdout") + ".log");
        StartSim({"--generate", "300", "--block-bytes", "600"});
        // /dev/full opens like a normal file and then fails each write with "No space left on
        // device", which gives a full disk without filling one.
        const int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        std::vector<std::string> args = {"download", "--port", "COM1"};
        if (c.toOutputOption) {
            args.insert(args.end(), {"--output", "/dev/full"});
        }
        auto cli = Run(args, {-1, c.toOutputOption ? -1 : full, -1});
        ::close(full);
        EXPECT_EQ(cli->ExitCode(), 5);
        ExpectOneErrorLine(cli->Err(), c.error);
        // At most the request that was out when the write failed, and the one its reply's
        // handler had sent before the loop looked.
        EXPECT_LE(Frames("HOST").size(), 2u);
        sim.reset();
    }
}

TEST_F(Cli, CaptureFileThatGoesMissingMidDownloadStopsWithTheWindowsText) {
    // A reply a fifth of a second after each request: time enough to pull the folder away.
    StartSim({"--generate", "3000", "--block-bytes", "2000", "--late-ms", "200"});
    fs::create_directory(dir / "stick");
    const std::string capture = dir / "stick/track.TXT";
    CliProcess cli(dir, {"download", "--port", "COM1", "--capture", capture});
    // The poll ends at the first captured bytes or when the child has ended, so an early exit
    // shows up at once instead of after 30 seconds. Wait(0) looks and returns almost immediately.
    ASSERT_TRUE(PollFor([&] { return !ReadFile(capture).empty() || cli.Wait(0); }, 30000));
    // The exit code stays -1 until Wait has collected the child, so this value means that the
    // program is still running.
    ASSERT_EQ(cli.ExitCode(), -1) << "ended before the first block: " << cli.Err();
    fs::remove_all(dir / "stick");
    ASSERT_TRUE(cli.Wait(30000));
    EXPECT_EQ(cli.ExitCode(), 5);
    ExpectOneErrorLine(cli.Err(), "capture file " + capture + ": Invalid filename.");
    // The transcript got the blocks up to the failing one, and no end line.
    const std::string out = cli.Out();
    EXPECT_EQ(out.rfind("Start... ", 0), 0u);
    EXPECT_EQ(out.find("End... "), std::string::npos);
    EXPECT_GT(out.size(), 2000u);
    // The first pair closes the last block and the second closes the transcript; an end line would
    // have stood between them.
    EXPECT_EQ(out.substr(out.size() - 4), "\r\n\r\n");
    // The opening request doesn't bring a data reply and each later one brings a block, so five
    // blocks make six requests. One more would mean that the program had asked again after the
    // failed write.
    EXPECT_EQ(Frames("HOST").size(), DataReplies().size() + 1) << "nothing sent after it";
}

TEST_F(Cli, CtrlCStopsTheDownloadAndKeepsEveryBlockHandled) {
    StartSim({"--generate", "3000", "--block-bytes", "2000", "--late-ms", "200"});
    const std::string capture = dir / "track.TXT";
    CliProcess cli(dir, {"download", "--port", "COM1", "--capture", capture});
    ASSERT_TRUE(PollFor([&] { return !ReadFile(capture).empty() || cli.Wait(0); }, 30000));
    ASSERT_EQ(cli.ExitCode(), -1) << "ended before the first block: " << cli.Err();
    cli.Signal(SIGINT);
    ASSERT_TRUE(cli.Wait(10000));
    // 128 plus the signal's number, and SIGINT is 2.
    EXPECT_EQ(cli.ExitCode(), 130) << cli.Err();
    // There was no capture file before this run, so nothing had to be set aside and there is no
    // error line to say where. The signal test further down starts with an existing file and does
    // expect one.
    EXPECT_EQ(cli.Err(), "");

    // The capture holds the first k blocks the logger sent, whole; k + 2 requests went out
    // (the first, then one after each block), and none after the Stop.
    const std::string kept = ReadFile(capture);
    const auto replies = DataReplies();
    std::string blocks;
    size_t k = 0;
    // Adds whole blocks until they are at least as long as the capture, which gives k. A block cut
    // in half would leave the rebuilt text longer than the file and fail the comparison. The log
    // may hold one reply more than k, sent but not handled before the stop.
    while (k < replies.size() && blocks.size() < kept.size()) {
        blocks += CaptureOfReply(replies[k++]);
    }
    EXPECT_EQ(kept, blocks);
    // With k = 3 that is five requests: the opening one, three that brought the blocks kept, and
    // the one already sent after the third.
    EXPECT_EQ(Frames("HOST").size(), k + 2);
    EXPECT_LT(k, 20u) << "stopped early in a long download";
    ExpectTranscriptAroundCapture(cli.Out(), kept, false);
}

TEST_F(Cli, ProgressRedrawsOneLineOnATerminalAndEndsWithASummary) {
    // The delay before each reply stretches the download, so that the progress line is redrawn
    // several times and can be counted.
    StartSim({"--generate", "300", "--records-shape", "csv", "--block-bytes", "600", "--late-ms",
              "200"});
    Terminal terminal;
    CliProcess cli(dir, {"download", "--port", "COM1", "--capture", dir / "track.TXT"},
                   {-1, -1, terminal.Slave()});
    terminal.CloseSlave();
    ASSERT_TRUE(cli.Wait(60000, [&] { terminal.Seen(); }));
    EXPECT_EQ(cli.ExitCode(), 0);
    const std::string seen = terminal.Seen();
    EXPECT_GE(Count(seen, "\rCOM1  "), 3u) << seen;
    // This sequence clears from the cursor to the end of the line, so a shorter text leaves no
    // remains of a longer one drawn before it.
    EXPECT_NE(seen.find("\x1b[K"), std::string::npos);
    for (const char* piece : {" blocks  ", " bytes  ", " kB/s  ", "  0:0", "  total 300"}) {
        EXPECT_NE(seen.find(piece), std::string::npos) << piece << " in " << seen;
    }
    // The last line: every block, and how it ended; the terminal turns LF into CR LF.
    const size_t last = seen.rfind("\rCOM1  ");
    // Skips the carriage return, so that the summary starts with the port's name.
    const std::string summary = seen.substr(last + 1);
    const std::string blocks = std::to_string(DataReplies().size()) + " blocks  ";
    EXPECT_EQ(summary.rfind("COM1  " + blocks, 0), 0u) << summary;
    EXPECT_NE(summary.find("total 300"), std::string::npos) << summary;
    const std::string ending = "  done\x1b[K\r\n";
    ASSERT_GT(summary.size(), ending.size());
    EXPECT_EQ(summary.substr(summary.size() - ending.size()), ending) << summary;
    EXPECT_EQ(ReadFile(dir / "track.TXT"), Expected());
}

// A reader at the other end of a pipe gets each block's lines while the download goes on.
TEST_F(Cli, StandardOutputGetsTheRecordsOfEachBlockAsItComes) {
    // A reply a fifth of a second after each request: the download takes many seconds.
    StartSim({"--generate", "3000", "--block-bytes", "2000", "--late-ms", "200"});
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The child gets the write end as its standard output. The test then closes its own copy and
    // makes the read end non-blocking, so that a poll with nothing to read comes back at once.
    CliProcess cli(dir, {"download", "--port", "COM1"}, {-1, pipe[1], -1});
    ::close(pipe[1]);
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    std::string out;
    bool seenWhileRunning = false;
    const bool seen = PollFor(
        [&] {
            // Taken before the read on purpose: once the child is known to have ended, the read
            // that follows collects all that it left in the pipe, so giving up below misses
            // nothing.
            const bool running = !cli.Wait(0);
            char buffer[4096];
            for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
                out.append(buffer, static_cast<size_t>(n));
            }
            // The start line, then at least one record.
            if (Count(out, "\r\n") >= 2) {
                seenWhileRunning = running;
                return true;
            }
            // Also true when the child ends without having shown two lines. The poll then stops
            // early, and the check of seenWhileRunning reports the failure.
            return !running;
        },
        30000);
    ::close(pipe[0]);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seenWhileRunning) << "the records came only at the end";
    // The child may end between the look at its state and the read, so the missing end line is a
    // second proof that the records came during the download.
    EXPECT_EQ(out.find("End... "), std::string::npos) << "the records came with the end line";
    EXPECT_EQ(out.rfind("Start... ", 0), 0u);
}

TEST_F(Cli, NoProgressWhenStandardErrorIsAPipe) {
    StartSim({"--generate", "300", "--block-bytes", "600", "--late-ms", "100"});
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    CliProcess cli(dir, {"download", "--port", "COM1"}, {-1, -1, pipe[1]});
    ::close(pipe[1]);
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    std::string err;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
            err.append(buffer, static_cast<size_t>(n));
        }
    };
    // drain runs during the wait, so that a full pipe can't block the child, and once more after
    // the child has ended, which picks up the last bytes.
    ASSERT_TRUE(cli.Wait(60000, drain));
    ::close(pipe[0]);
    EXPECT_EQ(cli.ExitCode(), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(cli.Out().find("\r\nEnd... "), std::string::npos);
}

TEST_F(Cli, PortsListsEachNameAndWhatItOpens) {
    StartSim({"--generate", "10"});
    // With its link gone, COM9 has to fall back to a built-in device. COM numbers start at 1 and
    // ttyS numbers at 0, hence /dev/ttyS8 below.
    fs::remove(fs::path(ports.Folder()) / "COM9");
    auto cli = Run({"ports"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    const std::string out = cli->Out();
    const std::string com1 = ports.Folder() + "/COM1 -> " + sim->SlavePath();
    EXPECT_NE(out.find("COM1   present       " + com1 + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("COM7   missing       " + ports.Folder() + "/COM7 -> "), std::string::npos);
    EXPECT_NE(out.find("COM9   "), std::string::npos);
    EXPECT_NE(out.find("/dev/ttyS8\n"), std::string::npos) << "no link: the on-board port";
    // COM32 must be listed and COM33 must not, which fixes the upper end of the range.
    EXPECT_NE(out.find("COM32  "), std::string::npos);
    EXPECT_EQ(out.find("COM33"), std::string::npos);
    EXPECT_NE(out.find("\nSerial devices:"), std::string::npos);
}

TEST_F(Cli, PortsLinkWritesTheLinkTheWindowReads) {
    StartSim({"--generate", "77", "--records-shape", "csv"});
    fs::remove(fs::path(ports.Folder()) / "COM3");
    auto link = Run({"ports", "link", "COM3", sim->SlavePath()});
    EXPECT_EQ(link->ExitCode(), 0) << link->Err();
    // read_symlink returns the stored target without following it, so this checks the link itself;
    // the sum run below checks that a port opens through it.
    EXPECT_EQ(fs::read_symlink(fs::path(ports.Folder()) / "COM3"), sim->SlavePath());
    EXPECT_EQ(Run({"sum", "--port", "COM3"})->Out(), "77\n");
    // Over an existing link too.
    auto again = Run({"ports", "link", "COM3", dir / "elsewhere"});
    EXPECT_EQ(again->ExitCode(), 0) << again->Err();
    // Nothing was created at "elsewhere", so a link may be written before its device exists.
    EXPECT_EQ(fs::read_symlink(fs::path(ports.Folder()) / "COM3"), dir / "elsewhere");

    auto bad = Run({"ports", "link", "LPT1", sim->SlavePath()});
    EXPECT_EQ(bad->ExitCode(), 2);
    ExpectOneErrorLine(bad->Err(), "LPT1");
}

TEST_F(Cli, UsageErrorsAreOneLineAndExitTwo) {
    // No command, an unknown one, a missing port and an unknown option come first, then names
    // outside COM1 to COM32 or with a leading zero. The last three are a capture to "-", which
    // only --output accepts, two options that end up at the same file once "same" gets its .TXT,
    // and quiet together with verbose.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fetch"},
        {"download"},
        {"download", "--port", "COM1", "--bogus"},
        {"sum", "--port", "LPT1"},
        {"sum", "--port", "COM0"},
        {"sum", "--port", "COM01"},
        {"sum", "--port", "COM33"},
        {"sum", "--port", "com40"},
        {"download", "--port", "COM1", "--capture", "-"},
        {"download", "--port", "COM1", "-c", "same", "-o", "same.TXT"},
        {"download", "--port", "COM1", "-q", "-v"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        // No simulator is started, so these errors have to be found from the arguments alone.
        auto cli = Run(args);
        EXPECT_EQ(cli->ExitCode(), 2);
        // An empty text is found in any string, so this checks the shape of the line and leaves
        // its wording free.
        ExpectOneErrorLine(cli->Err(), "");
        EXPECT_EQ(cli->Out(), "");
    }
}

TEST_F(Cli, HelpShowsTheExitCodesAndVersionTheRelease) {
    auto help = Run({"--help"});
    EXPECT_EQ(help->ExitCode(), 0);
    for (const char* line : {"download", "clear-log", "  128+n  ended by signal n", "130 Ctrl+C",
                             "143 SIGTERM", "  3    the port", "  6    stopped midway",
                             "standard output (also a closed\n       pipe)"}) {
        EXPECT_NE(help->Out().find(line), std::string::npos) << line;
    }
    auto download = Run({"download", "--help"});
    for (const char* line : {"--quiet", "--verbose", "  128+n  ended by signal n"}) {
        EXPECT_NE(download->Out().find(line), std::string::npos) << line;
    }
    // The help speaks the user's words, not the code's.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"sum", "--help"},
                                                 {"download", "--help"},
                                                 {"ports", "--help"},
                                                 {"ports", "link", "--help"},
                                                 {"clear-log", "--help"}}) {
        const std::string text = Run(args)->Out();
        SCOPED_TRACE(args[0]);
        // Words from the code, and a doubled "or", that must not turn up in any of the help texts
        // above.
        for (const char* slip : {"Edit1", "this shell", "or or "}) {
            EXPECT_EQ(text.find(slip), std::string::npos) << slip << " in " << text;
        }
    }
    auto version = Run({"--version"});
    EXPECT_EQ(version->ExitCode(), 0);
    EXPECT_EQ(version->Out(), "trelvik-cli 1.02\n");
}

// A file already there keeps every byte until a download ends with its end line; what a
// failed one received is kept beside it, under the name its error line gives.
TEST_F(Cli, FailedDownloadLeavesExistingCaptureAndOutputFilesAsTheyWere) {
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        int exitCode;
        const char* reason;
        bool blocksCame;
    };
    const Case cases[] = {
        {"no answer", {"--silent-on", "1", "--silent-on", "2"}, 4, "Error!", false},
        {"fell silent",
         {"--generate", "400", "--block-bytes", "500", "--split-reply", "4"},
         6,
         "the logger fell silent",
         true},
        {"hung up",
         {"--generate", "400", "--block-bytes", "500", "--hangup-after", "4"},
         6,
         "the line was hung up",
         true},
    };
    const std::string precious(33847, 'p');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, because files left by one would change the free names that the
        // next one finds.
        const TempDir files;
        const std::string capture = files / "precious.TXT";
        const std::string output = files / "saved.txt";
        WriteFile(capture, precious);
        WriteFile(output, "an earlier transcript\r\n");
        // An earlier run's leftover is someone's data too: the next name is taken.
        WriteFile(files / "precious.partial.TXT", "left over");
        logPath = files / "exchange.log";
        StartSim(c.sim);
        auto cli = Run({"download", "-p", "COM1", "-c", capture, "-o", output});
        EXPECT_EQ(cli->ExitCode(), c.exitCode);
        ExpectOneErrorLine(cli->Err(), c.reason);
        EXPECT_EQ(ReadFile(capture), precious);
        EXPECT_EQ(ReadFile(output), "an earlier transcript\r\n");
        EXPECT_EQ(ReadFile(files / "precious.partial.TXT"), "left over");
        EXPECT_NE(cli->Err().find(capture + " and " + output + " stay as they were"),
                  std::string::npos)
            << cli->Err();
        // precious.partial.TXT is taken, so the capture moves on to partial-2, while
        // saved.partial.txt is free and is used without a number. The two names are chosen
        // independently.
        const std::string keptCapture = files / "precious.partial-2.TXT";
        const std::string keptOutput = files / "saved.partial.txt";
        if (c.blocksCame) {
            EXPECT_NE(cli->Err().find("what came is kept in " + keptCapture + " and " + keptOutput),
                      std::string::npos)
                << cli->Err();
            // The blocks handled: the first ones of the log, whole.
            const std::string blocks = ReadFile(keptCapture);
            // Rules out an empty file, which would pass the check below because an empty text is
            // the beginning of anything.
            EXPECT_GT(blocks.size(), 400u);
            EXPECT_EQ(Expected().rfind(blocks, 0), 0u);
            ExpectTranscriptAroundCapture(ReadFile(keptOutput), blocks, false);
        } else {
            EXPECT_FALSE(fs::exists(keptCapture)) << "nothing came: nothing kept";
            EXPECT_FALSE(fs::exists(keptOutput));
        }
        // Stops the simulator while `files` still exists, since its exchange log is in that
        // folder.
        sim.reset();
    }
}

TEST_F(Cli, DownloadThatEndsReplacesExistingFilesWhole) {
    StartSim({"--generate", "300", "--block-bytes", "600"});
    const std::string capture = dir / "track.TXT";
    const std::string output = dir / "saved.txt";
    // Filler that can't be mistaken for records: any of it left over after the download would
    // break the comparison.
    WriteFile(capture, std::string(50000, 'x'));
    WriteFile(output, std::string(50000, 'y'));
    auto cli = Run({"download", "-p", "COM1", "-c", capture, "-o", output});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    EXPECT_EQ(ReadFile(capture), Expected());
    ExpectTranscriptAroundCapture(ReadFile(output), Expected(), true);
    EXPECT_FALSE(fs::exists(dir / "track.partial.TXT"));
    EXPECT_FALSE(fs::exists(dir / "saved.partial.txt"));
}

TEST_F(Cli, OutputDashIsStandardOutput) {
    StartSim({"--generate", "120", "--block-bytes", "300"});
    auto cli = Run({"download", "-p", "COM1", "-o", "-"});
    EXPECT_EQ(cli->ExitCode(), 0) << cli->Err();
    ExpectTranscriptAroundCapture(cli->Out(), Expected(), true);
    // "-" has to be taken as standard output and not as the name of a file in the working
    // directory.
    EXPECT_FALSE(fs::exists("-"));
}

// The device held open by another process: then the exclusive flag outlives us, unless we
// clear it as Close does.
class HeldDevice {
public:
    // O_NOCTTY keeps the device from becoming the test's controlling terminal, O_NONBLOCK keeps
    // the open from waiting for a carrier, and O_CLOEXEC keeps the descriptor out of the programs
    // started later. A failed open leaves -1, which the tests check through Fd().
    explicit HeldDevice(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~HeldDevice() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // The object owns its descriptor; a copy would close the same number a second time.
    HeldDevice(const HeldDevice&) = delete;
    HeldDevice& operator=(const HeldDevice&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

TEST_F(Cli, SignalsMidDownloadGiveThePortBackAsCloseDoes) {
    for (const int signal : {SIGTERM, SIGHUP, SIGPIPE, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const TempDir files;
        const std::string capture = files / "track.TXT";
        WriteFile(capture, "precious");
        logPath = files / "exchange.log";
        StartSim({"--records-shape", "csv", "--generate", "3000", "--block-bytes", "2000",
                  "--late-ms", "200"});
        const HeldDevice other(sim->SlavePath());
        ASSERT_GE(other.Fd(), 0);
        CliProcess cli(dir, {"download", "--port", "COM1", "--capture", capture});
        // Since track.TXT exists, the blocks go to this name while the download runs, so this is
        // the file to watch for the first one.
        const std::string kept = files / "track.partial.TXT";
        ASSERT_TRUE(PollFor([&] { return !ReadFile(kept).empty() || cli.Wait(0); }, 30000));
        ASSERT_EQ(cli.ExitCode(), -1) << "ended before the first block: " << cli.Err();
        cli.Signal(signal);
        ASSERT_TRUE(cli.Wait(10000));
        // SIGHUP is 1 and gives 129, SIGTERM is 15 and gives 143. CliProcess reports the same
        // number for a child killed by the signal, so the error line below is what shows that the
        // program handled it.
        EXPECT_EQ(cli.ExitCode(), 128 + signal) << cli.Err();
        ExpectOneErrorLine(cli.Err(), "interrupted; what came is kept in " + kept);
        EXPECT_EQ(ReadFile(capture), "precious");
        EXPECT_FALSE(ReadFile(kept).empty());
        // `other` still has the device open, so an exclusive flag left set would make this run
        // fail to open the port.
        auto sum = Run({"sum", "--port", "COM1"});
        EXPECT_EQ(sum->ExitCode(), 0) << sum->Err();
        EXPECT_EQ(sum->Out(), "3000\n");
        sim.reset();
    }
}

TEST_F(Cli, ClosedStandardOutputEndsWithOneLineAndGivesThePortBack) {
    StartSim({"--records-shape", "csv", "--generate", "3000", "--block-bytes", "2000", "--late-ms",
              "100"});
    const HeldDevice other(sim->SlavePath());
    ASSERT_GE(other.Fd(), 0);
    // As "| head -c1" does: one byte read, then the pipe closed. Only the child's standard
    // output keeps its end.
    int pipe[2];
    // The flag closes both original ends in the child, while the copy made as its standard output
    // stays. If the child kept a read end of its own, the pipe would still have a reader and its
    // writes would not fail.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    CliProcess cli(dir, {"download", "--port", "COM1"}, {-1, pipe[1], -1});
    ::close(pipe[1]);
    char byte = 0;
    // Blocks until the child has written something, so the pipe is closed on a download that is
    // already under way.
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
    ::close(pipe[0]);
    ASSERT_TRUE(cli.Wait(30000));
    EXPECT_EQ(cli.ExitCode(), 5);
    ExpectOneErrorLine(cli.Err(), "standard output: Broken pipe");
    auto sum = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(sum->ExitCode(), 0) << sum->Err();
    EXPECT_EQ(sum->Out(), "3000\n");
}

TEST_F(Cli, SignalAtTheEraseQuestionGivesThePortBackAndErasesNothing) {
    // One simulator serves all the signals, so a single erase by mistake would show in the total
    // of that round and of those after it.
    StartSim({"--records-shape", "csv", "--generate", "50"});
    const HeldDevice other(sim->SlavePath());
    ASSERT_GE(other.Fd(), 0);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        Terminal terminal;
        CliProcess cli(dir, {"clear-log", "--port", "COM1"},
                       {terminal.Slave(), -1, terminal.Slave()});
        terminal.CloseSlave();
        // The signal must find the program waiting for an answer, so the question has to be on the
        // terminal first.
        ASSERT_TRUE(terminal.WaitFor("Clear Track Log? [y/N] ", 20000)) << terminal.Seen();
        cli.Signal(signal);
        ASSERT_TRUE(cli.Wait(10000, [&] { terminal.Seen(); }));
        EXPECT_EQ(cli.ExitCode(), 128 + signal);
        auto sum = Run({"sum", "--port", "COM1"});
        EXPECT_EQ(sum->ExitCode(), 0) << sum->Err();
        EXPECT_EQ(sum->Out(), "50\n");
    }
}

TEST_F(Cli, PortThatIsHeldOrMissingSaysWhy) {
    StartSim({"--records-shape", "csv", "--generate", "10"});
    auto missing = Run({"sum", "--port", "COM5"});
    EXPECT_EQ(missing->ExitCode(), 3);
    ExpectOneErrorLine(missing->Err(), "Error opening serial port. (no such device)");

    const HeldDevice other(sim->SlavePath());
    ASSERT_GE(other.Fd(), 0);
    // The test process is the one holding the device, so its own number is what the error line
    // must name.
    const std::string pid = std::to_string(::getpid());
    // LOCK_NB makes a lock that can't be had fail at once instead of hanging the test.
    ASSERT_EQ(::flock(other.Fd(), LOCK_EX | LOCK_NB), 0);
    auto locked = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(locked->ExitCode(), 3);
    ExpectOneErrorLine(locked->Err(), "(held by another program (pid " + pid + "))");
    // Released before the next step, so that the exclusive flag is then the one thing in the way.
    ASSERT_EQ(::flock(other.Fd(), LOCK_UN), 0);

    // The exclusive flag without a lock: the process is the one with the device open.
    ASSERT_EQ(::ioctl(other.Fd(), TIOCEXCL), 0);
    auto exclusive = Run({"sum", "--port", "COM1"});
    EXPECT_EQ(exclusive->ExitCode(), 3);
    ExpectOneErrorLine(exclusive->Err(), "(held by another program (pid " + pid + "))");
    ::ioctl(other.Fd(), TIOCNXCL);
    // With lock and flag both gone the same command succeeds, so the two refusals came from them
    // and not from the port.
    EXPECT_EQ(Run({"sum", "--port", "COM1"})->Out(), "10\n");
}

TEST_F(Cli, PortNamesInAnyCaseWithinTheWindowsRange) {
    StartSim({"--records-shape", "csv", "--generate", "77"});
    EXPECT_EQ(Run({"sum", "--port", "com1"})->Out(), "77\n");
    fs::remove(fs::path(ports.Folder()) / "COM3");
    auto link = Run({"ports", "link", "com3", sim->SlavePath()});
    EXPECT_EQ(link->ExitCode(), 0) << link->Err();
    // The name was typed in lower case and is printed, and used for the link, in upper case.
    EXPECT_EQ(link->Out(), "COM3: " + ports.Folder() + "/COM3 -> " + sim->SlavePath() + "\n");
    EXPECT_EQ(fs::read_symlink(fs::path(ports.Folder()) / "COM3"), sim->SlavePath());
    for (const char* bad : {"foo", "COM40", "COM33", "COM0"}) {
        SCOPED_TRACE(bad);
        auto refused = Run({"ports", "link", bad, "/x"});
        EXPECT_EQ(refused->ExitCode(), 2);
        EXPECT_EQ(refused->Out(), "") << "nothing on standard output before the error";
        ExpectOneErrorLine(refused->Err(), std::string("not a port name: ") + bad);
    }
    // The refusal must also leave no link behind.
    EXPECT_FALSE(fs::exists(fs::path(ports.Folder()) / "COM40"));
}

TEST_F(Cli, SummaryLineFollowsQuietAndVerbose) {
    StartSim(
        {"--records-shape", "csv", "--generate", "300", "--block-bytes", "600", "--late-ms", "50"});
    auto verbose = Run({"download", "-p", "COM1", "--verbose"});
    EXPECT_EQ(verbose->ExitCode(), 0) << verbose->Err();
    // Counted now, before the second download adds its replies to the same log.
    const std::string blocks = std::to_string(DataReplies().size()) + " blocks  ";
    // Standard error is a file here, so --verbose brings the summary without a terminal. It starts
    // with the port's name and has neither the carriage return nor the clearing sequence of the
    // progress line.
    EXPECT_EQ(verbose->Err().rfind("COM1  " + blocks, 0), 0u) << verbose->Err();
    EXPECT_EQ(Count(verbose->Err(), "\n"), 1u) << verbose->Err();
    EXPECT_NE(verbose->Err().find("  total 300  done\n"), std::string::npos) << verbose->Err();

    Terminal terminal;
    // The opposite case: a terminal, where progress would be drawn, with -q to keep it empty.
    CliProcess quiet(dir, {"download", "--port", "COM1", "-q"}, {-1, -1, terminal.Slave()});
    terminal.CloseSlave();
    ASSERT_TRUE(quiet.Wait(60000, [&] { terminal.Seen(); }));
    EXPECT_EQ(quiet.ExitCode(), 0);
    EXPECT_EQ(terminal.Seen(), "") << "nothing but errors";
}

}  // namespace
