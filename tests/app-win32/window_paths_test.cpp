// Paths through the window on Windows: a name that the ANSI code page lacks, as the save
// dialog hands it over, names the file that the capture box and Save create, and IN_CMD
// shows it exactly as chosen.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/win32/form1.h"
#include "app/win32/win32_dialogs.h"
#include "platform/win32/utf16.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;
using platform::Utf8FromWide;
using platform::WideFromUtf8;

// What the file of exactly that name holds; `exists` says whether there is one.
std::string Contents(const std::string& path, bool& exists) {
    // Sharing is for reading only, so the open also fails, and `exists` turns false, while another
    // handle has the file open for writing.
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    exists = file != INVALID_HANDLE_VALUE;
    std::string bytes;
    char buffer[256];
    DWORD got = 0;
    // `exists` is tested first so that ReadFile never gets an invalid handle. At the end of the
    // file ReadFile succeeds with 0 bytes, which ends the loop.
    while (exists && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    if (exists) {
        CloseHandle(file);
    }
    return bytes;
}

struct NameCase {
    const char* name;
    std::string stem;  // UTF-8
};

// gtest finds this function by its name and prints the case with it, instead of dumping the bytes
// of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class Win32Paths : public testing::TestWithParam<NameCase> {
protected:
    Win32Paths() {
        form = MakeScriptedForm(dialogs);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder = Utf8FromWide(temp);
    }

    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
    std::string folder;
};

TEST_P(Win32Paths, CaptureFileAndSaveUseTheNameExactlyAsChosen) {
    // The names prove something only if the code page lacks them. Under a UTF-8 code page, a path
    // that went through the ANSI calls would come out right as well.
    ASSERT_EQ(GetACP(), 1252u) << "the test session runs with the Western code page";
    const std::string capture = folder + GetParam().stem + "-capture";
    const std::string saved = folder + GetParam().stem + "-saved";

    dialogs->saveAnswers = {capture};
    Click(form->Control(CheckBox1));
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].text;
    EXPECT_EQ(WindowText(form->Control(IN_CMD)), WideFromUtf8(capture + ".TXT"));
    bool exists = false;
    // Contents gives "" for an empty file and for a missing one alike, so `exists` has to be
    // checked too.
    EXPECT_EQ(Contents(capture + ".TXT", exists), "");
    EXPECT_TRUE(exists) << "capture file not created under its name";

    dialogs->saveAnswers = {saved};
    Click(form->Control(BitBtn2));
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors[0].text;
    // An empty transcript is saved as a single line break, and Save adds no .TXT to the name,
    // unlike the capture box.
    EXPECT_EQ(Contents(saved, exists), "\r\n");
    EXPECT_TRUE(exists) << "saved file not created under its name";

    DeleteFileW(WideFromUtf8(capture + ".TXT").c_str());
    DeleteFileW(WideFromUtf8(saved).c_str());
}

// Test names may hold only ASCII letters, digits and underscores, so the last argument takes them
// from `name`, not from the stem. The full-width colon has a near match in the code page, the
// plain colon, which a file name cannot contain. Its literal is split before the 1, which would
// otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Names, Win32Paths,
                         testing::Values(NameCase{"Polish", "\xc5\x9blad"},  // ślad
                                         NameCase{"Cyrillic",
                                                  "\xd1\x82\xd1\x80\xd0\xb5\xd0\xba"},  // трек
                                         NameCase{"Japanese", "\xe8\xbb\x8c\xe8\xb7\xa1"},  // 軌跡
                                         NameCase{"FullWidthColon",
                                                  "track\xef\xbc\x9a"
                                                  "1"}),  // track：1
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
