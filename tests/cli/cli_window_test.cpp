// The terminal shell and the window against the same simulated log: the same capture file,
// and the same saved transcript but for the date and time of its start and end lines.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "app/qt/form1.h"
#include "cli/cli_process.h"
#include "support/pty_peer.h"
#include "support/scripted_form.h"
#include "support/sim_process.h"
#include "support/wait.h"

namespace {

// The transcript with the date and time after "Start... " and "End... " taken out.
std::string WithoutDateAndTime(std::string text) {
    for (const std::string mark : {"Start... ", "End... "}) {
        const size_t at = text.find(mark);
        if (at == std::string::npos) {
            continue;
        }
        const size_t from = at + mark.size();
        text.erase(from, text.find("\r\n", from) - from);
    }
    return text;
}

TEST(CliAndWindow, WriteTheSameCaptureAndTheSameTranscript) {
    TempDir dir;
    PortsFolder ports;
    const std::vector<std::string> log = {"--generate", "200", "--block-bytes", "700",
                                          "--full-speed"};
    {
        ScriptedDialogs* dialogs = nullptr;
        auto form = MakeScriptedForm(dialogs);
        SimProcess sim(ports.Folder() + "/COM1", log);
        ASSERT_TRUE(sim.Ready());
        form->BitBtn1->click();
        ASSERT_EQ(form->BitBtn1->text(), "Close");
        dialogs->saveAnswers.push_back(dir / "window.TXT");
        form->CheckBox1->setChecked(true);
        form->BitBtn4->click();
        ASSERT_TRUE(WaitFor([&] { return form->BitBtn4->text() == "Start"; }, 60000));
        dialogs->saveAnswers.push_back(dir / "window-saved.txt");
        form->BitBtn2->click();
        form->BitBtn1->click();
        ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].text;
    }
    SimProcess sim(ports.Folder() + "/COM1", log);
    ASSERT_TRUE(sim.Ready());
    CliProcess cli(dir, {"download", "--port", "COM1", "--capture", dir / "cli.TXT", "--output",
                         dir / "cli-saved.txt"});
    ASSERT_TRUE(cli.Wait(60000));
    EXPECT_EQ(cli.ExitCode(), 0) << cli.Err();

    const std::string capture = ReadFile(dir / "window.TXT");
    EXPECT_GT(capture.size(), 10000u);
    EXPECT_EQ(ReadFile(dir / "cli.TXT"), capture);
    const std::string saved = WithoutDateAndTime(ReadFile(dir / "window-saved.txt"));
    EXPECT_EQ(saved.rfind("Start... \r\n", 0), 0u);
    EXPECT_EQ(WithoutDateAndTime(ReadFile(dir / "cli-saved.txt")), saved);
}

}  // namespace
