// "Open" and "Close" on real pseudo-terminals, and what the window shows when a port fails.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include "support/qt_print.h"

#include <QComboBox>
#include <QPushButton>

#include "app/qt/form1.h"
#include "support/cpu_time.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scripted_form.h"
#include "support/wait.h"

namespace {

class PortWindow : public testing::Test {
protected:
    PortWindow() {
        form = MakeScriptedForm(dialogs);
        form->ComboBox1->setCurrentText("COM3");
    }
    void ExpectClosedArrangement() {
        EXPECT_EQ(form->BitBtn1->text(), "Open");
        EXPECT_FALSE(form->BitBtn4->isEnabled());
        EXPECT_FALSE(form->BitBtn5->isEnabled());
        EXPECT_FALSE(form->BitBtn6->isEnabled());
    }
    void ExpectOpenArrangement() {
        EXPECT_EQ(form->BitBtn1->text(), "Close");
        EXPECT_TRUE(form->BitBtn4->isEnabled());
        EXPECT_TRUE(form->BitBtn5->isEnabled());
        EXPECT_TRUE(form->BitBtn6->isEnabled());
    }

    PortsFolder ports;
    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(PortWindow, OpenAndCloseSwitchTheArrangement) {
    PtyPeer peer;
    ports.Link("COM3", peer.SlavePath());
    form->BitBtn1->click();
    EXPECT_TRUE(dialogs->errors.empty());
    ExpectOpenArrangement();
    EXPECT_EQ(form->Core().Comm1.CommName, "COM3");
    form->BitBtn1->click();
    ExpectClosedArrangement();
    EXPECT_FALSE(form->Core().Comm1.IsOpen());
}

TEST_F(PortWindow, UnpluggedAdapterNeitherCrashesNorSpinsAndCanBeReopened) {
    auto peer = std::make_unique<PtyPeer>();
    ports.Link("COM3", peer->SlavePath());
    form->BitBtn1->click();
    ExpectOpenArrangement();
    peer->Hangup();
    Pump(200);
    const double before = ProcessCpuSeconds();
    Pump(1000);
    // An idle window with a 100 ms timer costs next to nothing; a spinning reader a whole core.
    EXPECT_LT(ProcessCpuSeconds() - before, 0.3);
    ExpectOpenArrangement();
    form->BitBtn5->click();  // a write to the dead line goes nowhere, quietly
    form->BitBtn1->click();
    ExpectClosedArrangement();

    PtyPeer replacement;
    ports.Link("COM3", replacement.SlavePath());
    form->BitBtn1->click();
    ExpectOpenArrangement();
    EXPECT_TRUE(dialogs->errors.empty());
    form->BitBtn5->click();
    EXPECT_EQ(replacement.Receive(13), RequestFrame(0, 0));
}

TEST_F(PortWindow, ClosingTheWindowWithThePortOpenSendsNothing) {
    PtyPeer peer;
    ports.Link("COM3", peer.SlavePath());
    form->BitBtn1->click();
    ExpectOpenArrangement();
    peer.Send({0x24, 0x24, 0x00});  // a chunk in flight while the window goes
    form.reset();
    EXPECT_TRUE(peer.Receive(1, 300).empty());
}

}  // namespace
