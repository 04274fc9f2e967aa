// The terminal shell's own parts: the progress text and line, the question, the loop, the
// serial devices found in a /dev folder, port names, safe output files and the reasons for a
// port that cannot be opened.

#include <gtest/gtest.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/cli/cli_loop.h"
#include "app/cli/posix/device_facts.h"
#include "app/cli/posix/serial_devices.h"
#include "app/cli/posix/uart_probe.h"
#include "app/cli/progress.h"
#include "app/cli/record_check.h"
#include "app/cli/safe_output_file.h"
#include "app/cli/yes_no_prompt.h"
#include "platform/port_names.h"
#include "support/private_config_home.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgressText, ShowsBlocksBytesRateTimeAndTheTotal) {
    struct Case {
        // In order: port name, blocks, bytes, seconds and the total. The total is a text and is
        // shown as it stands, so "..." and "-2" pass through and "12345" gets no commas, unlike
        // the counts.
        cli::TProgress progress;
        std::string text;
    };
    // A kB is 1000 bytes: 86016 / 24.9 s = 3454 bytes/s, shown as 3.5. The time is cut and not
    // rounded, so 24.9 s is 0:24, and 3725 s is 1:02:05. Zero seconds give a rate of 0.0 instead
    // of a division by zero.
    const std::vector<Case> cases = {
        {{"COM1", 0, 0, 0, "..."}, "COM1  0 blocks  0 bytes  0.0 kB/s  0:00  total ..."},
        {{"COM1", 1, 999, 0.5, "12"}, "COM1  1 block  999 bytes  2.0 kB/s  0:00  total 12"},
        {{"COM12", 42, 86016, 24.9, "12345"},
         "COM12  42 blocks  86,016 bytes  3.5 kB/s  0:24  total 12345"},
        {{"/dev/ttyUSB0", 20000, 41234567, 3725, "-2"},
         "/dev/ttyUSB0  20,000 blocks  41,234,567 bytes  11.1 kB/s  1:02:05  total -2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::ProgressText(c.progress), c.text);
    }
    EXPECT_EQ(cli::SummaryText(cases[1].progress, "done"), cases[1].text + "  done");
}

// What the line writes, through a file standing in for the terminal.
std::string Drawn(int columns, const char* clear, void (*draw)(cli::TProgressLine&)) {
    std::FILE* file = std::tmpfile();
    {
        // The inner block ends the line object before the file is read back, so whatever it writes
        // at its end is in the text too.
        cli::TProgressLine line(file, columns, clear);
        draw(line);
    }
    // Rewinding also writes out what is still buffered; a stream needs this step between writing
    // and reading.
    std::rewind(file);
    std::string text;
    // An int and not a char, so that EOF stays apart from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    return text;
}

TEST(ProgressLine, RedrawsInPlaceCutToTheWidthAndEndsWithALineEnd) {
    EXPECT_EQ(Drawn(80, "\x1b[K",
                    [](cli::TProgressLine& l) {
                        l.Show("one");
                        l.Show("one");  // unchanged: not drawn again
                        l.Show("two two");
                        l.Finish("end");
                    }),
              "\rone\x1b[K\rtwo two\x1b[K\rend\x1b[K\n");
    // Five characters on six columns: the last column stays free, as a terminal may wrap once it
    // is filled.
    EXPECT_EQ(Drawn(6, "\x1b[K", [](cli::TProgressLine& l) { l.Show("0123456789"); }),
              "\r01234\x1b[K");
    // Without clear-to-end, spaces cover what the longer text left.
    EXPECT_EQ(Drawn(0, "",
                    [](cli::TProgressLine& l) {
                        // A width of 0 means no cut. "long text" has 9 characters and "short" 5,
                        // so 4 spaces follow it; Hide then blanks just the 5 still shown.
                        l.Show("long text");
                        l.Show("short");
                        l.Hide();
                    }),
              "\rlong text\rshort    \r     ");
}

// Plays the user with a file as the keyboard. Any answer but Yes comes back as false, so the end
// of input and a typed No look the same here.
bool Answer(const std::string& typed) {
    std::FILE* in = std::tmpfile();
    std::fputs(typed.c_str(), in);
    // Without going back to the start, the prompt would find the end of the file at once.
    std::rewind(in);
    std::FILE* out = std::tmpfile();
    const bool yes =
        cli::AskOnTerminal("Notice", "Readlly Clear Track Log?", in, out) == cli::TAnswer::Yes;
    std::fclose(in);
    std::fclose(out);
    return yes;
}

TEST(AskOnTerminal, NoIsTheDefaultAndOnlyYesErases) {
    struct Case {
        const char* typed;
        bool yes;
    };
    // Case and spaces around the word don't matter, and a missing line end is accepted. Only the
    // first line counts: "maybe\ny\n" is a No and isn't asked again. An end of input without an
    // answer is a No too.
    for (const Case& c :
         {Case{"y\n", true}, Case{" YES \n", true}, Case{"Y", true}, Case{"\n", false},
          Case{"", false}, Case{"n\n", false}, Case{"No\n", false}, Case{"maybe\ny\n", false},
          Case{"yeah\n", false}, Case{"\ny\n", false}}) {
        EXPECT_EQ(Answer(c.typed), c.yes) << '"' << c.typed << '"';
    }
}

TEST(CliLoop, RunsPostedWorkInOrderAndTicksWhileFlooded) {
    cli::TCliLoop loop;
    // Has no lock: the poster only hands over work, and the thread inside Run carries it out. This
    // thread reads it after Run has returned.
    std::vector<int> done;
    int ticks = 0;
    std::atomic<bool> stop{false};
    // A thread that posts without pause, as a fast reader would.
    std::thread poster([&] {
        for (int i = 0; !stop; ++i) {
            loop.Post([&done, i] { done.push_back(i); });
        }
    });
    // If the flood of work kept the ticks from running, the count would never reach 3 and Run
    // would not return.
    loop.Run([&] { ++ticks; }, [&] { return ticks >= 3; });
    // Before the join, or the poster would go on forever and the join with it.
    stop = true;
    poster.join();
    ASSERT_FALSE(done.empty());
    // Value i at place i shows that work ran in the order it was posted and that none was dropped
    // or run twice.
    for (size_t i = 0; i < done.size(); ++i) {
        ASSERT_EQ(done[i], static_cast<int>(i));
    }
    EXPECT_EQ(ticks, 3);
}

TEST(CliLoop, InterruptFromAnotherThreadEndsRun) {
    cli::TCliLoop loop;
    // The interrupt may come before Run has begun or while it waits. Both must end it, as the
    // second function never says it is done.
    std::thread interrupter([&] { loop.Interrupt(); });
    loop.Run([] {}, [] { return false; });
    interrupter.join();
    EXPECT_TRUE(loop.Interrupted());
}

TEST(SerialDevices, ListsByIdLinksThenUsbAndAcmDevicesWithoutOpeningThem) {
    TempDir dev;
    fs::create_directories(dev.Path() / "serial" / "by-id");
    // Made out of order, and with names that must not be listed: ttyS0, tty1 and null.
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "tty1", "null"}) {
        // Empty plain files are enough, since the list goes by name and doesn't look at what kind
        // of file it is.
        std::ofstream(dev.Path() / name) << "";
    }
    fs::create_symlink("../../ttyUSB0", dev.Path() / "serial/by-id/usb-Prolific-if00-port0");
    const std::string root = dev.Path().string();
    // ttyUSB0 appears twice, by its link and by its own name. The link comes first and shows its
    // target as stored, not resolved.
    EXPECT_EQ(
        cli::SerialDevices(dev.Path()),
        (std::vector<std::string>{root + "/serial/by-id/usb-Prolific-if00-port0 -> ../../ttyUSB0",
                                  root + "/ttyACM0", root + "/ttyUSB0", root + "/ttyUSB1"}));
    TempDir empty;
    // A folder without serial/by-id gives an empty list and no error.
    EXPECT_TRUE(cli::SerialDevices(empty.Path()).empty());
}

TEST(ComNumber, TakesAnyCaseWithinTheRange) {
    struct Case {
        const char* argument;
        std::optional<int> number;
    };
    // The whole text has to be COM and a plain number from 1 to the limit: a leading zero, a sign
    // or trailing letters give no number, and neither does 33 with a limit of 32.
    for (const Case& c : {Case{"COM1", 1}, Case{"com3", 3}, Case{"Com32", 32}, Case{"COM33", {}},
                          Case{"COM40", {}}, Case{"COM0", {}}, Case{"COM01", {}}, Case{"COM", {}},
                          Case{"COM1x", {}}, Case{"LPT1", {}}, Case{"COM-1", {}}}) {
        EXPECT_EQ(platform::ComNumber(c.argument, 32), c.number) << c.argument;
    }
    // The limit comes from the caller and is itself allowed.
    EXPECT_EQ(platform::ComNumber("COM255", 255), 255);
    EXPECT_EQ(platform::ComNumber("COM256", 255), std::nullopt);
}

TEST(SafeOutputFile, SideNameKeepsTheExtension) {
    EXPECT_EQ(cli::TSafeOutputFile::SideName("/d/track.TXT", 1), "/d/track.partial.TXT");
    // The first side name carries no number; later ones do, which gives another name to try.
    EXPECT_EQ(cli::TSafeOutputFile::SideName("/d/track.TXT", 3), "/d/track.partial-3.TXT");
    EXPECT_EQ(cli::TSafeOutputFile::SideName("out", 1), "out.partial");
    // Only a dot in the file name begins an extension. One in a folder name doesn't, nor does the
    // dot that a hidden file begins with.
    EXPECT_EQ(cli::TSafeOutputFile::SideName("/a.b/out", 1), "/a.b/out.partial");
    EXPECT_EQ(cli::TSafeOutputFile::SideName("/d/.hidden", 1), "/d/.hidden.partial");
}

TEST(SafeOutputFile, ReplacesAFileOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir / "track.TXT";
    WriteFile(path, "old");
    {
        cli::TSafeOutputFile file(path);
        // The path holds a file already, so the new text goes to a side file until Commit.
        ASSERT_TRUE(file.Beside());
        EXPECT_EQ(file.WritePath(), dir / "track.partial.TXT");
        EXPECT_TRUE(fs::exists(file.WritePath())) << "created for us";
        WriteFile(file.WritePath(), "new");
        // Everything is written by now, yet a reader of the path still sees the old text.
        EXPECT_EQ(ReadFile(path), "old");
        // No value means success; a value would be the error.
        EXPECT_EQ(file.Commit(), std::nullopt);
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_FALSE(fs::exists(dir / "track.partial.TXT"));
    }
    {
        cli::TSafeOutputFile file(path);
        WriteFile(file.WritePath(), "half");
        // Giving up removes the side file and leaves the result of the commit above.
        file.Discard();
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_FALSE(fs::exists(dir / "track.partial.TXT"));
    }
}

TEST(SafeOutputFile, WritesANewNameOrADeviceInPlace) {
    TempDir dir;
    cli::TSafeOutputFile fresh(dir / "fresh.TXT");
    // With nothing there to lose, a new name is written directly.
    EXPECT_FALSE(fresh.Beside());
    EXPECT_EQ(fresh.WritePath(), dir / "fresh.TXT");
    WriteFile(fresh.WritePath(), "x");
    EXPECT_EQ(fresh.Commit(), std::nullopt);
    cli::TSafeOutputFile device("/dev/null");
    EXPECT_FALSE(device.Beside());
    EXPECT_EQ(device.Commit(), std::nullopt);
    // The system's names are written in place, whatever they lead to.
    EXPECT_FALSE(cli::TSafeOutputFile("/dev/stdout").Beside());
    // A link: the file behind it is replaced, the link stays.
    WriteFile(dir / "real.txt", "old");
    fs::create_symlink(dir / "real.txt", dir / "link.txt");
    cli::TSafeOutputFile linked(dir / "link.txt");
    // The side name comes from the file behind the link. Moving a file onto link.txt itself would
    // replace the link and leave real.txt old.
    EXPECT_EQ(linked.WritePath(), dir / "real.partial.txt");
    WriteFile(linked.WritePath(), "new");
    EXPECT_EQ(linked.Commit(), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFile(dir / "real.txt"), "new");
    // Asked to, a new name is written beside too, as an export does.
    cli::TSafeOutputFile beside(dir / "new.gpx", cli::TSafeOutputFile::TPlacement::AlwaysBeside);
    EXPECT_EQ(beside.WritePath(), dir / "new.partial.gpx");
    WriteFile(beside.WritePath(), "track");
    // Until Commit the name doesn't exist at all, so an export that fails leaves nothing that
    // looks like a track.
    EXPECT_FALSE(fs::exists(dir / "new.gpx"));
    EXPECT_EQ(beside.Commit(), std::nullopt);
    EXPECT_EQ(ReadFile(dir / "new.gpx"), "track");
}

// Only sentences can be checked; one cut or changed is counted however the pieces came.
TEST(RecordCheck, CountsSentencesThatFailTheirChecksumOrWereCut) {
    struct Case {
        std::vector<std::string> pieces;
        const char* said;
    };
    // The checksum is the XOR of the characters between $ and *: 4B for "GPGGA,1" and 55 for
    // "GPRMC,2", so *57 is wrong. Lines without a $ are not judged. A missing checksum or a
    // control character counts as cut. The 2000 x's XOR to 00, which matches, so it is the length
    // alone that makes that line count as cut.
    const Case cases[] = {
        {{"$GPGGA,1*4B\r\n", "12,34,56\r\n", "$GPRMC,2*55\n"}, ""},
        {{"$GPGGA,1*57\r\n"}, "1 NMEA sentence fails its checksum"},
        {{"$GPGG", "A,1*57\n$GPGGA,1*57"}, "2 NMEA sentences fail their checksum"},
        {{"$GPGGA,1\r\n$GPRMC,2*55\n"}, "1 NMEA sentence was cut short"},
        {{"$GPGGA,1*57\n$GPGGA,1\n$GPG\x01GA,1*4B\n"},
         "1 NMEA sentence fails its checksum and 2 were cut short"},
        {{"$" + std::string(2000, 'x') + "*00\n"}, "1 NMEA sentence was cut short"},
    };
    for (const Case& c : cases) {
        cli::TRecordCheck check;
        for (const std::string& piece : c.pieces) {
            check.Feed(piece);
        }
        // The last line may have no line end, as in the third case; it is counted only now.
        check.Finish();
        EXPECT_EQ(check.Describe(), c.said) << c.pieces[0];
        // The count and the text must agree: no text exactly when nothing is damaged.
        EXPECT_EQ(check.Damaged() == 0, std::string(c.said).empty());
    }
}

TEST(OpenFailureText, SaysWhatTheUserCanDo) {
    struct Case {
        cli::TDeviceFacts facts;
        std::string text;
    };
    // A pid of 0 stands for a holder whose pid isn't known, so the text leaves it out. When no
    // fact explains the failure the text is empty, and nothing is made up.
    const Case cases[] = {
        {{false, false, "", std::nullopt, false}, "no such device"},
        {{true, true, "dialout", std::nullopt, false},
         "permission denied: add yourself to the group dialout"},
        {{true, true, "uucp", std::nullopt, false},
         "permission denied: add yourself to the group uucp"},
        {{true, false, "", 4242, true}, "held by another program (pid 4242)"},
        {{true, false, "", 0, true}, "held by another program"},
        {{true, false, "", std::nullopt, false}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::OpenFailureText(c.facts), c.text);
    }
}

// A stand-in for /sys/class/tty: the devices themselves are never opened.
TEST(HasUart, ReadsThePortTypeFromSysfs) {
    TempDir sys;
    // The files end with a line end, as sysfs writes them, and reading must cope with it.
    for (const auto& [name, type] : {std::pair{"ttyS0", "0\n"}, std::pair{"ttyS1", "4\n"}}) {
        fs::create_directories(sys.Path() / name);
        WriteFile(sys / (std::string(name) + "/type"), type);
    }
    EXPECT_EQ(cli::HasUart("/dev/ttyS0", sys.Path()), false);
    EXPECT_EQ(cli::HasUart("/dev/ttyS1", sys.Path()), true);
    // No entry means no answer, which is kept apart from false: a USB adapter must not be reported
    // as having no UART.
    EXPECT_EQ(cli::HasUart("/dev/ttyS7", sys.Path()), std::nullopt);
    EXPECT_EQ(cli::HasUart("/dev/ttyUSB0", sys.Path()), std::nullopt);
}

TEST(ListPorts, ShowsADeviceWithoutAUartAsSuch) {
    PrivateConfigHome home;
    // The name has to be free first, since create_symlink throws when it exists.
    fs::remove(home.Ports() / "COM1");
    fs::create_symlink("/dev/null", home.Ports() / "COM1");  // a character device
    fs::remove(home.Ports() / "COM2");
    fs::create_symlink("/dev/zero", home.Ports() / "COM2");
    std::ostringstream out;
    // Takes the place of the real probe and denies a UART only to the null device, so one listing
    // shows both outcomes.
    cli::ListPortsWith(out, [](const std::string& device) -> std::optional<bool> {
        return device.find("null") == std::string::npos;
    });
    const std::string listing = out.str();
    // The line names the link in the ports folder, not the device it leads to.
    EXPECT_NE(listing.find("COM1   no UART       " + (home.Ports() / "COM1").string()),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("COM2   present       "), std::string::npos) << listing;
}

}  // namespace
