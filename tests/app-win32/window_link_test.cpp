// The real Win32 window against the simulated logger, a Linux process on a pseudo-terminal
// that the test's launcher maps as a COM port of the Wine prefix (with-logger-sim.sh).

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "app/win32/readable_text.h"
#include "app/win32/win32_dialogs.h"
#include "support/win32_box_watch.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

// An unset variable reads as empty, because a std::string must not be built from null. SetUp turns
// an empty port into a failure.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Binary mode keeps each CR LF as it is on disk. A file that cannot be opened gives an empty
// string, so callers must check for that.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Win32Link : public testing::Test {
protected:
    Win32Link() {
        form = MakeScriptedForm(dialogs);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder = Narrow(temp) + "trelvik-win32-link-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    ~Win32Link() override {
        // The form goes first, so that a capture file it still holds open is closed before the
        // deletes. RemoveDirectoryA takes an empty folder only, so the files go before it;
        // deleting one that a test never made does no harm.
        form.reset();
        for (const char* name : {"\\capture.TXT", "\\transcript.TXT"}) {
            DeleteFileA((folder + name).c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }
    // The check sits here because a fatal failure in SetUp makes gtest skip the test body, and
    // ASSERT cannot be used in a constructor.
    void SetUp() override {
        ASSERT_FALSE(port.empty()) << "run through with-logger-sim.sh, which maps the port";
    }
    HWND Of(TControl control) const { return form->Control(control); }
    std::string TextOf(TControl control) const { return Narrow(WindowText(Of(control))); }

    void Open() {
        // Starting at -1 searches the whole list, and the exact form keeps COM1 from matching
        // COM10. A port not in the list gives CB_ERR, which is -1 and fails the check below.
        const auto index =
            SendMessageW(Of(ComboBox1), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(std::wstring(port.begin(), port.end()).c_str()));
        ASSERT_GE(index, 0);
        SendMessageW(Of(ComboBox1), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Click(Of(BitBtn1));
        ASSERT_EQ(TextOf(BitBtn1), "Close")
            << (dialogs->errors.empty() ? "" : dialogs->errors[0].text);
    }

    const std::string port = Env("TRELVIK_SIM_PORT");
    const std::string expectedCapture = Env("TRELVIK_SIM_EXPECTED");
    const std::string records = Env("TRELVIK_SIM_RECORDS");
    std::string folder;
    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(Win32Link, OpenEnablesTheCommandsAndCloseDisablesThem) {
    Open();
    for (TControl button : {BitBtn4, BitBtn5, BitBtn6}) {
        EXPECT_TRUE(IsWindowEnabled(Of(button))) << kControls[button].name;
    }
    Click(Of(BitBtn1));
    EXPECT_EQ(TextOf(BitBtn1), "Open");
    for (TControl button : {BitBtn4, BitBtn5, BitBtn6}) {
        EXPECT_FALSE(IsWindowEnabled(Of(button))) << kControls[button].name;
    }
    Open();  // the port was released
}

TEST_F(Win32Link, GetSumShowsTheLoggersTotal) {
    Open();
    Click(Of(BitBtn5));
    // The reply comes in through the message loop, which has not run since the click, so the
    // placeholder must still be there.
    EXPECT_EQ(TextOf(Edit1), "...");
    EXPECT_TRUE(WaitFor(*form, [&] { return TextOf(Edit1) == records; }))
        << "Edit1 shows " << TextOf(Edit1);
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(Win32Link, DownloadGivesTheSimulatorsCaptureByteForByteAndSaveWritesTheTranscript) {
    dialogs->saveAnswers = {folder + "\\capture"};
    // The answer has to be in place before the click, which asks for the name at once. The box is
    // ticked before the download starts, so the file is there for its first bytes.
    Click(Of(CheckBox1));
    ASSERT_EQ(TextOf(IN_CMD), folder + "\\capture.TXT");
    Open();
    Click(Of(BitBtn4));
    EXPECT_EQ(TextOf(BitBtn4), "Stop");
    ASSERT_TRUE(WaitFor(
        *form, [&] { return TextOf(BitBtn4) == "Start"; }, 60000))
        << "Edit1 shows " << TextOf(Edit1);
    EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].text;

    const std::string expected = ReadBytes(expectedCapture);
    ASSERT_FALSE(expected.empty()) << expectedCapture;
    EXPECT_TRUE(ReadBytes(folder + "\\capture.TXT") == expected) << "capture file differs";

    const std::string transcript = form->Memo1Text();
    EXPECT_EQ(transcript.rfind("Start... ", 0), 0u);
    // The capture must stand in the transcript in one piece, starting on a new line and with
    // "End... " directly after its last byte.
    EXPECT_NE(transcript.find("\r\n" + expected + "End... "), std::string::npos);
    Pump(*form);
    EXPECT_TRUE(WindowText(Of(Memo1)) == ReadableText(transcript)) << "the EDIT shows less";

    dialogs->saveAnswers = {folder + "\\transcript.TXT"};
    Click(Of(BitBtn2));
    EXPECT_TRUE(dialogs->errors.empty());
    // Save writes one line break more than the transcript itself holds.
    EXPECT_TRUE(ReadBytes(folder + "\\transcript.TXT") == transcript + "\r\n");
}

// The box runs a message loop of its own; the reply must come through it all the same.
TEST_F(Win32Link, TheLoggersReplyIsHandledWhileABoxIsOpen) {
    Open();
    TWin32Dialogs boxes;
    boxes.SetOwner(form->Handle());
    Click(Of(BitBtn5));
    ASSERT_EQ(TextOf(Edit1), "...");
    // The watch must exist before ShowError, which does not return until the box is closed. Edit1
    // was still waiting just above, so the total can only have arrived while the box was open.
    BoxWatch watch(form->Handle(), IDOK, [&] { return TextOf(Edit1) == records; });
    boxes.ShowError("Trelvik", "Open while the reply comes in");
    EXPECT_TRUE(watch.Seen().shown);
    EXPECT_TRUE(watch.Seen().conditionHeld) << "Edit1 shows " << TextOf(Edit1);
}

}  // namespace
