// The program against the simulated logger, a separate process on a real pseudo-terminal.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include "support/qt_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/qt/form1.h"
#include "app/qt/memo.h"
#include "support/cpu_time.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scripted_form.h"
#include "support/sim_process.h"
#include "support/wait.h"

namespace {

// Clicks the real form's buttons while a simulated logger answers from its own process, then
// compares what the form shows and captures with the two files the simulator leaves behind.
// StartSim has to come first: it names those files, waits until the simulator is ready and only
// then opens the port. CaptureTo goes before the click on BitBtn4, so that the download already
// has its file. After a click the tests poll with WaitFor, because replies arrive while the event
// loop runs, and HostFrames gives the requests as the simulator received them.
class EndToEnd : public testing::Test {
protected:
    // MakeScriptedForm also fills in dialogs, a raw pointer with no initial value, so nothing may
    // use it before this body has run.
    EndToEnd() { form = MakeScriptedForm(dialogs); }
    // Starts the simulator as COM1 (full speed unless told otherwise) and opens the port.
    void StartSim(std::vector<std::string> args, bool fullSpeed = true) {
        // Added after the test's own options, so every simulator started here leaves its exchange
        // log and expected capture in this test's folder.
        args.insert(args.end(), {"--log", logPath, "--expect-capture", expectPath});
        if (fullSpeed) {
            args.push_back("--full-speed");
        }
        sim = std::make_unique<SimProcess>(ports.Folder() + "/COM1", args);
        // The ASSERT macros return from the enclosing function on failure, so this helper must
        // stay void and cannot move into the constructor.
        ASSERT_TRUE(sim->Ready());
        form->BitBtn1->click();
        ASSERT_EQ(form->BitBtn1->text(), "Close")
            << (dialogs->errors.empty() ? "" : dialogs->errors[0].text);
    }
    void CaptureTo(const std::string& path) {
        // The answer is queued first because ticking the box asks for the file name at once.
        dialogs->saveAnswers.push_back(path);
        form->CheckBox1->setChecked(true);
        ASSERT_EQ(form->Core().CaptureFileName, path);
    }
    // Call it only after BitBtn4 was clicked, since the caption is also "Start" before that. A
    // download that ends by silence leaves "Stop", so this then runs to its time-out and returns
    // false.
    bool DownloadEnds(int timeoutMs = 20000) {
        return WaitFor([&] { return form->BitBtn4->text() == "Start"; }, timeoutMs);
    }
    std::vector<LoggedFrame> Log() const { return ReadExchangeLog(logPath); }
    // Reads the log file anew on each call, so it can be polled while the simulator is still
    // writing.
    std::vector<std::string> HostFrames() const {
        std::vector<std::string> hex;
        for (const auto& f : Log()) {
            if (f.who == "HOST") {
                hex.push_back(f.hex);
            }
        }
        return hex;
    }

    TempDir dir;
    PortsFolder ports;
    // Built from dir, so it must stay declared below it.
    std::string logPath = dir / "exchange.log";
    std::string expectPath = dir / "expected.TXT";
    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
    // Members are destroyed in reverse order: the simulator goes first, then the form, and the
    // folders both use go last.
    std::unique_ptr<SimProcess> sim;
};

TEST_F(EndToEnd, RoadOfADownloadStepByStep) {
    StartSim({"--generate", "60", "--block-bytes", "600"});  // 120 sentences
    CaptureTo(dir / "capture.TXT");
    form->BitBtn4->click();
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    EXPECT_EQ(form->Edit1->text(), "...");
    ASSERT_TRUE(DownloadEnds());

    const auto log = Log();
    // Guards the fixed indexes 0 to 2 used below.
    ASSERT_GE(log.size(), 6u);
    // Request, first reply, then one request per block, the last one flagged, then the end.
    EXPECT_EQ(log[0].who, "HOST");
    EXPECT_EQ(log[0].hex, ToHex(RequestFrame(0, 0)));
    EXPECT_EQ(log[1].who, "SIM");
    EXPECT_EQ(log[2].hex, ToHex(RequestFrame(0x5A, 1)));
    const auto host = HostFrames();
    // The first request carries counter 0, so the last of n carries n - 1: with 5 requests it is
    // 4. The cast wraps it to one byte, as the frame does.
    EXPECT_EQ(host.back(), ToHex(RequestFrame(0x5A, static_cast<uint8_t>(host.size() - 1), 0, 4)));
    // Writing the bound as i + 1 keeps it from wrapping when host is empty, as size() - 1 would.
    for (size_t i = 1; i + 1 < host.size(); ++i) {
        EXPECT_EQ(host[i], ToHex(RequestFrame(0x5A, static_cast<uint8_t>(i)))) << "request " << i;
    }
    EXPECT_EQ(form->Edit1->text(), "120");
    const std::string& text = form->Memo1->Text();
    EXPECT_EQ(text.rfind("Start... ", 0), 0u);
    EXPECT_NE(text.find("\r\nEnd... "), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "capture.TXT"), ReadFile(expectPath));
    // Without this, two empty files would pass the comparison above.
    EXPECT_FALSE(ReadFile(expectPath).empty());
}

TEST_F(EndToEnd, GetSumShowsTheLoggersTotal) {
    StartSim({"--generate", "321", "--records-shape", "csv"});  // a record a fix
    form->BitBtn5->click();
    EXPECT_TRUE(WaitFor([&] { return form->Edit1->text() == "321"; }));
}

TEST_F(EndToEnd, ClearLogEmptiesTheLoggersLog) {
    StartSim({"--generate", "50"});
    // Has to be in place before the click, which asks the question.
    dialogs->yesNoAnswers = {true};
    form->BitBtn6->click();
    ASSERT_TRUE(WaitFor(
        [&] { return form->Memo1->Text().find("Clear Track Log Ok!\r\n") != std::string::npos; }));
    // Asks the logger again, so the 0 comes from its log and not from the form's own state.
    form->BitBtn5->click();
    EXPECT_TRUE(WaitFor([&] { return form->Edit1->text() == "0"; }));
}

TEST_F(EndToEnd, NoAnswerGivesErrorAfterTheResend) {
    // Both the first request and its resend go unanswered, hence exactly two host frames below.
    StartSim({"--silent-on", "1", "--silent-on", "2"});
    form->BitBtn5->click();
    EXPECT_TRUE(WaitFor([&] { return form->Edit1->text() == "Error!"; }, 8000));
    // The simulator logs a request when it reads it, which may be after the program moved on.
    EXPECT_TRUE(WaitFor([&] { return HostFrames().size() >= 2; }));
    EXPECT_EQ(HostFrames().size(), 2u);
}

TEST_F(EndToEnd, SplitReplyDuringADownloadEndsQuietlyAndStopStays) {
    StartSim({"--generate", "200", "--split-reply", "3"});
    form->BitBtn4->click();
    // Seeing Downloading first proves that the Idle below ends a running download, not an
    // unanswered first request.
    ASSERT_TRUE(WaitFor([&] { return form->Core().Exchange().LinkState == com::Downloading; }));
    EXPECT_TRUE(WaitFor([&] { return form->Core().Exchange().LinkState == com::Idle; }, 8000));
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(form->Memo1->Text().find("End... "), std::string::npos);
}

TEST_F(EndToEnd, GarbageAroundFramesIsSkipped) {
    StartSim({"--generate", "100", "--garbage-before", "17", "--garbage-after", "5"});
    CaptureTo(dir / "capture.TXT");
    form->BitBtn4->click();
    ASSERT_TRUE(DownloadEnds());
    EXPECT_EQ(ReadFile(dir / "capture.TXT"), ReadFile(expectPath));
}

TEST_F(EndToEnd, HangUpMidDownloadNeitherCrashesNorSpinsAndThePortReopens) {
    StartSim({"--generate", "400", "--hangup-after", "4"});
    CaptureTo(dir / "capture.TXT");
    form->BitBtn4->click();
    ASSERT_TRUE(WaitFor([&] { return sim->Exited(); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return form->Core().Exchange().LinkState == com::Idle; }, 8000));
    // A loop spinning on the dead port would burn close to a full CPU second during the one-second
    // pump; 0.3 leaves room for normal event handling.
    const double before = ProcessCpuSeconds();
    Pump(1000);
    EXPECT_LT(ProcessCpuSeconds() - before, 0.3) << "idles after the hang-up";
    EXPECT_EQ(form->BitBtn4->text(), "Stop");
    EXPECT_TRUE(dialogs->errors.empty());

    form->BitBtn1->click();
    EXPECT_EQ(form->BitBtn1->text(), "Open");
    sim = std::make_unique<SimProcess>(
        ports.Folder() + "/COM1",
        std::vector<std::string>{"--generate", "77", "--records-shape", "csv", "--full-speed"});
    ASSERT_TRUE(sim->Ready());
    form->BitBtn1->click();
    ASSERT_EQ(form->BitBtn1->text(), "Close");
    form->BitBtn5->click();
    EXPECT_TRUE(WaitFor([&] { return form->Edit1->text() == "77"; }));
}

TEST_F(EndToEnd, TwoThousandBlocksAtFullSpeedArriveByteForByte) {
    StartSim({"--generate", "30000", "--block-bytes", "2000"});  // 60,000 sentences
    CaptureTo(dir / "capture.TXT");
    form->CheckBox2->setChecked(false);
    form->BitBtn4->click();
    ASSERT_TRUE(DownloadEnds(240000));
    const auto host = HostFrames();
    // The one-byte counter runs through 256 values, so 2000 requests take it past its wrap at
    // least seven times.
    EXPECT_GE(host.size(), 2000u);
    const std::string expected = ReadFile(expectPath);
    EXPECT_EQ(ReadFile(dir / "capture.TXT"), expected);
    EXPECT_GT(expected.size(), 3'000'000u);
}

}  // namespace
