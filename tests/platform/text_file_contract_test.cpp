// What the text files do on every system, run by each backend's test program: the texts of
// the codes, bytes written unchanged, appending, steps on a closed file, the open-file limit,
// a full disk.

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

TEST(TextFileContract, FullDiskKeepsWhatWasWrittenAndStopsFurtherWrites) {
    const SmallDisk disk;
    if (disk.Folder().empty()) {
        GTEST_SKIP() << "needs root to mount a tmpfs";
    }
    const std::string path = disk.Folder() + "capture.TXT";
    TTextFile file;
    file.AssignFile(path);
    file.Rewrite();
    file.Write("kept\r\n");
    CheckIO(file);
    // More than the disk holds: the system takes what fits and says so.
    file.Write(std::string(100000, 'x'));
    file.Writeln();
    try {
        CheckIO(file);
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), ioDiskFull);
        EXPECT_STREQ(error.what(), "Disk full");
    }
    file.CloseFile();
    const std::string contents = ReadFile(path);
    EXPECT_EQ(contents.substr(0, 6), "kept\r\n");
    EXPECT_EQ(contents.find("\r\n", 6), std::string::npos) << "nothing after the failing write";

    // Full to the last byte, the file still opens for appending, and a write fails outright,
    // with the system's code.
    file.Append();
    CheckIO(file);
    file.Write("more");
    EXPECT_EQ(file.IOResult(), kFullDiskWriteCode);
    file.CloseFile();
    EXPECT_EQ(ReadFile(path), contents);
}

}  // namespace
