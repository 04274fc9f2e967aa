// What the text files do on every system, run by each backend's test program: the texts of
// the codes, bytes written unchanged, appending, steps on a closed file, the open-file limit.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "file_limits.h"
#include "platform/exceptions.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

TEST(InOutError, TextsByCode) {
    const std::pair<int, const char*> cases[] = {{2, "File not found"},
                                                 {3, "Invalid filename"},
                                                 {4, "Too many open files"},
                                                 {5, "File access denied"},
                                                 {100, "Read beyond end of file"},
                                                 {101, "Disk full"},
                                                 {106, "Invalid numeric input"},
                                                 {32, "I/O error 32"},
                                                 {36, "I/O error 36"}};
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(EInOutError(code).what(), std::string(text)) << code;
        EXPECT_EQ(EInOutError(code).ErrorCode(), code);
    }
}

TEST(TextFileContract, RewriteEmptiesAnExistingFileAndWritesBytesUnchanged) {
    TempDir dir;
    WriteFile(dir / "f", "old contents, longer than the new");
    TTextFile file;
    file.AssignFile(dir / "f");
    file.Rewrite();
    // No text-mode translation: a lone LF stays LF, 0x1A ends nothing, 8-bit bytes pass.
    file.Write(std::string("\x00\x80\xFF\x1A|\n", 6));
    file.Writeln();
    file.CloseFile();
    EXPECT_EQ(file.IOResult(), 0);
    EXPECT_EQ(ReadFile(dir / "f"), std::string("\x00\x80\xFF\x1A|\n\r\n", 8));
}

TEST(TextFileContract, AppendAddsAtTheEnd) {
    TempDir dir;
    WriteFile(dir / "f", "one\r\n");
    for (const char* line : {"two", "three"}) {
        TTextFile file;
        file.AssignFile(dir / "f");
        file.Append();
        file.Write(line);
        file.Writeln();
        file.CloseFile();
        CheckIO(file);
    }
    EXPECT_EQ(ReadFile(dir / "f"), "one\r\ntwo\r\nthree\r\n");
}

TEST(TextFileContract, CheckIORaisesTheCodeOnceAndStepsOnAClosedFileLeaveFileNotOpen) {
    TempDir dir;
    TTextFile file;
    file.AssignFile(dir / "none");
    file.Reset();
    EXPECT_THROW(CheckIO(file), EInOutError);
    EXPECT_NO_THROW(CheckIO(file));  // read once, then cleared
    file.Write("x");
    EXPECT_EQ(file.IOResult(), ioFileNotOpen);
    file.CloseFile();
    EXPECT_EQ(file.IOResult(), ioFileNotOpen);
}

TEST(TextFileContract, TooManyOpenFiles) {
    TempDir dir;
    WriteFile(dir / "f", "");
    EXPECT_EQ(CodeOfAnOpeningBeyondTheLimit(dir / "f"), ioTooManyOpenFiles);
    TTextFile file;
    file.AssignFile(dir / "f");
    file.Reset();
    EXPECT_EQ(file.IOResult(), 0) << "every file was given back";
}

}  // namespace
