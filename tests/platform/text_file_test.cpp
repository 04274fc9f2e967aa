// Text-file steps that only Linux shows: a disk full before the opening, /dev/full, a file
// that can be read but not written. What every system does is in text_file_contract_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>

#include "open_code.h"
#include "platform/exceptions.h"
#include "platform/text_file.h"
#include "support/read_only_file.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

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
