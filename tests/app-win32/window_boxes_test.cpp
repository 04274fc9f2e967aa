// The system's boxes as the Windows shell opens them: modal to the main window, with the
// icon, the buttons and the default that the window's rules ask for.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "app/win32/form1.h"
#include "app/win32/win32_dialogs.h"
#include "support/win32_box_watch.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

class Win32Boxes : public testing::Test {
protected:
    Win32Boxes() {
        form = std::make_unique<TForm1>();  // the real boxes
        form->Show(SW_SHOWNORMAL);
        dialogs.SetOwner(form->Handle());
    }

    std::unique_ptr<TForm1> form;
    TWin32Dialogs dialogs;
};

// No COM32 is mapped in the test prefix: the window's own error box, through a click.
TEST_F(Win32Boxes, ErrorBoxHasTheErrorIconOneOkButtonAndTheApplicationTitle) {
    SendMessageW(form->Control(ComboBox1), CB_SETCURSEL, 31, 0);
    BoxWatch watch(form->Handle(), IDOK);
    Click(form->Control(BitBtn1));
    const SeenBox& seen = watch.Seen();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(Narrow(seen.title), form->Core().ApplicationTitle());
    EXPECT_EQ(seen.text, L"Error opening serial port.");
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.yes || seen.no);
    EXPECT_TRUE(seen.ownerDisabled) << "the main window must take no clicks meanwhile";
    EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "and take them again afterwards";
}

struct YesNoCase {
    int answer;
    bool expected;
};

TEST_F(Win32Boxes, ConfirmationHasNoIconYesAsDefaultAndGivesTheAnswer) {
    for (const YesNoCase c : {YesNoCase{IDYES, true}, YesNoCase{IDNO, false}}) {
        BoxWatch watch(form->Handle(), c.answer);
        EXPECT_EQ(dialogs.AskYesNo("Notice", "Clear the track log?"), c.expected);
        const SeenBox& seen = watch.Seen();
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, L"Notice");
        EXPECT_EQ(seen.text, L"Clear the track log?");
        EXPECT_FALSE(seen.hasIcon);
        EXPECT_TRUE(seen.yes && seen.no);
        EXPECT_EQ(seen.defaultButton, IDYES);
        EXPECT_TRUE(seen.ownerDisabled);
    }
}

}  // namespace
