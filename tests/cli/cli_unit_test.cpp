// The terminal shell's own parts: the progress text and line, the question, the loop, and
// the serial devices found in a /dev folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/cli/cli_loop.h"
#include "app/cli/posix/serial_devices.h"
#include "app/cli/progress.h"
#include "app/cli/yes_no_prompt.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgressText, ShowsBlocksBytesRateTimeAndTheTotal) {
    struct Case {
        cli::TProgress progress;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{"COM1", 0, 0, 0, "..."}, "COM1  0 blocks  0 bytes  0.0 kB/s  0:00  total ..."},
        {{"COM1", 1, 999, 0.5, "12"}, "COM1  1 block  999 bytes  2.0 kB/s  0:00  total 12"},
        {{"COM12", 42, 86016, 24.9, "12345"},
         "COM12  42 blocks  86,016 bytes  3.5 kB/s  0:24  total 12345"},
        {{"/dev/ttyUSB0", 20000, 41234567, 3725, "-2"},
         "/dev/ttyUSB0  20,000 blocks  41,234,567 bytes  11.1 kB/s  1:02:05  total -2"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::ProgressText(c.progress), c.text);
    EXPECT_EQ(cli::SummaryText(cases[1].progress, "done"), cases[1].text + "  done");
}

// What the line writes, through a file standing in for the terminal.
std::string Drawn(int columns, const char* clear, void (*draw)(cli::TProgressLine&)) {
    std::FILE* file = std::tmpfile();
    {
        cli::TProgressLine line(file, columns, clear);
        draw(line);
    }
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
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
    EXPECT_EQ(Drawn(6, "\x1b[K", [](cli::TProgressLine& l) { l.Show("0123456789"); }),
              "\r01234\x1b[K");
    // Without clear-to-end, spaces cover what the longer text left.
    EXPECT_EQ(Drawn(0, "",
                    [](cli::TProgressLine& l) {
                        l.Show("long text");
                        l.Show("short");
                        l.Hide();
                    }),
              "\rlong text\rshort    \r     ");
}

bool Answer(const std::string& typed) {
    std::FILE* in = std::tmpfile();
    std::fputs(typed.c_str(), in);
    std::rewind(in);
    std::FILE* out = std::tmpfile();
    const bool yes = cli::AskOnTerminal("Notice", "Readlly Clear Track Log?", in, out);
    std::fclose(in);
    std::fclose(out);
    return yes;
}

TEST(AskOnTerminal, NoIsTheDefaultAndOnlyYesErases) {
    struct Case {
        const char* typed;
        bool yes;
    };
    for (const Case& c :
         {Case{"y\n", true}, Case{" YES \n", true}, Case{"Y", true}, Case{"\n", false},
          Case{"", false}, Case{"n\n", false}, Case{"No\n", false}, Case{"maybe\ny\n", false},
          Case{"yeah\n", false}, Case{"\ny\n", false}}) {
        EXPECT_EQ(Answer(c.typed), c.yes) << '"' << c.typed << '"';
    }
}

TEST(CliLoop, RunsPostedWorkInOrderAndTicksWhileFlooded) {
    cli::TCliLoop loop;
    std::vector<int> done;
    int ticks = 0;
    std::atomic<bool> stop{false};
    // A thread that posts without pause, as a fast reader would.
    std::thread poster([&] {
        for (int i = 0; !stop; ++i) loop.Post([&done, i] { done.push_back(i); });
    });
    loop.Run([&] { ++ticks; }, [&] { return ticks >= 3; });
    stop = true;
    poster.join();
    ASSERT_FALSE(done.empty());
    for (size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], static_cast<int>(i));
    EXPECT_EQ(ticks, 3);
}

TEST(CliLoop, InterruptFromAnotherThreadEndsRun) {
    cli::TCliLoop loop;
    std::thread interrupter([&] { loop.Interrupt(); });
    loop.Run([] {}, [] { return false; });
    interrupter.join();
    EXPECT_TRUE(loop.Interrupted());
}

TEST(SerialDevices, ListsByIdLinksThenUsbAndAcmDevicesWithoutOpeningThem) {
    TempDir dev;
    fs::create_directories(dev.Path() / "serial" / "by-id");
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "tty1", "null"})
        std::ofstream(dev.Path() / name) << "";
    fs::create_symlink("../../ttyUSB0", dev.Path() / "serial/by-id/usb-Prolific-if00-port0");
    const std::string root = dev.Path().string();
    EXPECT_EQ(
        cli::SerialDevices(dev.Path()),
        (std::vector<std::string>{root + "/serial/by-id/usb-Prolific-if00-port0 -> ../../ttyUSB0",
                                  root + "/ttyACM0", root + "/ttyUSB0", root + "/ttyUSB1"}));
    TempDir empty;
    EXPECT_TRUE(cli::SerialDevices(empty.Path()).empty());
}

}  // namespace
