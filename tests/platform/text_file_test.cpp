// Text-file steps: the error code each one leaves and the text it raises.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

#include "platform/exceptions.h"
#include "platform/text_file.h"
#include "support/read_only_file.h"
#include "support/scratch_mount.h"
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

// Opens `path` by `step` and returns the code that it leaves.
int OpenCode(const std::string& path, void (TTextFile::*step)()) {
    TTextFile file;
    file.AssignFile(path);
    (file.*step)();
    return file.IOResult();
}

TEST(TextFile, RewriteEmptiesAnExistingFileAndWritesBytesUnchanged) {
    TempDir dir;
    WriteFile(dir / "f", "old contents");
    TTextFile file;
    file.AssignFile(dir / "f");
    file.Rewrite();
    file.Write(std::string("\x00\x80\xFF|", 4));
    file.Writeln();
    file.CloseFile();
    EXPECT_EQ(file.IOResult(), 0);
    EXPECT_EQ(ReadFile(dir / "f"), std::string("\x00\x80\xFF|\r\n", 6));
}

TEST(TextFile, AppendAddsAtTheEnd) {
    TempDir dir;
    WriteFile(dir / "f", "one\r\n");
    TTextFile file;
    file.AssignFile(dir / "f");
    file.Append();
    file.Write("two");
    file.Writeln();
    file.CloseFile();
    CheckIO(file);
    EXPECT_EQ(ReadFile(dir / "f"), "one\r\ntwo\r\n");
}

TEST(TextFile, CheckIORaisesTheCodeOnceAndClearsIt) {
    TempDir dir;
    TTextFile file;
    file.AssignFile(dir / "none");
    file.Reset();
    EXPECT_THROW(CheckIO(file), EInOutError);
    EXPECT_NO_THROW(CheckIO(file));
}

TEST(TextFile, TooManyOpenFiles) {
    TempDir dir;
    WriteFile(dir / "f", "");
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &tight);
    const int code = OpenCode(dir / "f", &TTextFile::Reset);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, 4);
}

TEST(TextFile, FullDiskKeepsWhatWasWrittenAndStopsFurtherWrites) {
    ScratchMount disk(64 * 1024);
    REQUIRE_SCRATCH_MOUNT(disk);
    WriteFile(disk / "f", "kept\r\n");
    disk.Fill();
    TTextFile file;
    file.AssignFile(disk / "f");
    file.Append();
    CheckIO(file);
    file.Write(std::string(100000, 'x'));
    file.Writeln();
    try {
        CheckIO(file);
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 101);
        EXPECT_EQ(std::string(error.what()), "Disk full");
    }
    const std::string contents = ReadFile(disk / "f");
    EXPECT_EQ(contents.substr(0, 6), "kept\r\n");
    EXPECT_EQ(contents.find("\r\n", 6), std::string::npos) << "nothing after the failing write";
}

TEST(TextFile, FullDeviceRefusesTheWriteAsDiskFull) {
    // /dev/full opens for reading and appending like a capture file; every write is ENOSPC.
    TTextFile file;
    file.AssignFile("/dev/full");
    file.Reset();
    CheckIO(file);
    file.Append();
    CheckIO(file);
    file.Write("block");
    file.Writeln();
    try {
        CheckIO(file);
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Disk full");
    }
}

TEST(TextFile, ReadOnlyFileCanBeReadButNotAppended) {
    ReadOnlyFile f("f.TXT", "data");
    REQUIRE_READ_ONLY_FILE(f);
    EXPECT_EQ(OpenCode(f.Path(), &TTextFile::Reset), 0);
    EXPECT_EQ(OpenCode(f.Path(), &TTextFile::Append), 5);
    EXPECT_EQ(OpenCode(f.Path(), &TTextFile::Rewrite), 5);
    EXPECT_EQ(ReadFile(f.Path()), "data");
}

}  // namespace
