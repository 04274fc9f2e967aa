// Text-file steps that only Linux shows: /dev/full, and a file that can be read but not
// written. What every system does is in text_file_contract_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>

#include "open_code.h"
#include "platform/exceptions.h"
#include "platform/text_file.h"
#include "support/read_only_file.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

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
