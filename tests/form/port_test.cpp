// "Open" and "Close" through the window's logic, on pseudo-terminals linked as COM3.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "form_fixture.h"
#include "platform/app_title.h"
#include "support/pty_peer.h"

namespace {

using form::TButton;

// Opens and closes Comm1 through BitBtn1, on pseudo-terminals that PortsFolder links under COM
// names. Opening takes the name from ComboBox1, and success switches the button's caption and the
// three command buttons. ExpectArrangement checks that these agree with IsOpen and PortOpen, after
// a failed opening too.
class Port : public FormCore {
protected:
    Port() { state.SetText(form::ComboBox1, "COM3"); }
    void ExpectArrangement(bool open) {
        EXPECT_EQ(state.Text(form::BitBtn1), open ? "Close" : "Open");
        for (const auto button : {TButton::BitBtn4, TButton::BitBtn5, TButton::BitBtn6}) {
            EXPECT_EQ(state.Enabled(form::ControlOf(button)), open);
        }
        EXPECT_EQ(core.Comm1.IsOpen(), open);
        EXPECT_EQ(core.PortOpen(), open);
    }

    PortsFolder ports;
};

TEST_F(Port, OpenAndCloseSwitchTheArrangementAndTheNameIsReadAtEachOpening) {
    PtyPeer first, second;
    ports.Link("COM3", first.SlavePath());
    ports.Link("COM12", second.SlavePath());
    core.Click(TButton::BitBtn1);
    ExpectArrangement(true);
    EXPECT_EQ(core.Comm1.CommName, "COM3");
    // Changed while COM3 is open: the next request must still reach the first terminal, and COM12
    // counts only after a close and a new opening.
    state.SetText(form::ComboBox1, "COM12");
    core.Click(TButton::BitBtn5);
    EXPECT_EQ(first.Receive(13), RequestFrame(0, 0)) << "the open port is kept";
    core.Click(TButton::BitBtn1);
    ExpectArrangement(false);
    core.Click(TButton::BitBtn1);
    ExpectArrangement(true);
    EXPECT_EQ(core.Comm1.CommName, "COM12");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Port, OpeningFailuresShowTheComponentsTextAndChangeNothing) {
    TempDir files;
    WriteFile(files / "plain.txt", "");
    PtyPeer held;
    // An flock lock belongs to the open file and not to the process, so a lock attempted through a
    // second open of this terminal conflicts even within this one test program.
    const int holder = ::open(held.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    struct Case {
        const char* name;
        std::string target;
        const char* shown;
    };
    const Case cases[] = {
        {"no device behind the name", files / "no-such-device", "Error opening serial port."},
        {"held by another program", held.SlavePath(), "Error opening serial port."},
        {"a regular file", files / "plain.txt", "File handle is not a comm handle "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports.Link("COM3", c.target);
        // Emptied so that each case is judged by its own single error box.
        dialogs.errors.clear();
        core.Click(TButton::BitBtn1);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].text, c.shown);
        EXPECT_EQ(dialogs.errors[0].title, platform::ApplicationTitle());
        ExpectArrangement(false);
    }
    ::close(holder);
    // Closing the only descriptor released the lock. The same name now has to open, so the failed
    // attempts must have left nothing behind that blocks it.
    ports.Link("COM3", held.SlavePath());
    core.Click(TButton::BitBtn1);  // the holder has let go: now it opens
    ExpectArrangement(true);
}

}  // namespace
