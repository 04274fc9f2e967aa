// Text-file steps on Win32: Windows' own error codes, the sharing of an open file, names
// beyond the code page. What every system does is in ../text_file_contract_test.cpp.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../open_code.h"
#include "platform/exceptions.h"
#include "platform/text_file.h"
#include "platform/win32/utf16.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

// A handle of another program on `path`, with the access and sharing given.
class OtherProgram {
public:
    // OPEN_EXISTING never creates the file, so it must be there beforehand. A refused open does
    // not throw; it only shows in Opened(), which the tests check.
    OtherProgram(const std::string& path, DWORD access, DWORD sharing)
        : handle_(CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherProgram() {
        // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null, and that value must not
        // reach CloseHandle.
        if (Opened()) {
            CloseHandle(handle_);
        }
    }
    // A copy would close the same handle a second time.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(TextFileWin32, OpeningErrorsGiveWindowsCodes) {
    TempDir dir;
    WriteFile(dir / "plain", "x");
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* name;
        std::string path;
        void (TTextFile::*step)();
        int code;
    };
    // Windows tells a missing last component (ERROR_FILE_NOT_FOUND) from a missing folder before
    // it (ERROR_PATH_NOT_FOUND). The folder row uses Rewrite, which would simply create a file
    // that was merely missing. The last row shows that a successful opening gives 0.
    const Case cases[] = {
        {"missing file, reading", dir / "none.TXT", &TTextFile::Reset, ERROR_FILE_NOT_FOUND},
        {"missing file, appending", dir / "none.TXT", &TTextFile::Append, ERROR_FILE_NOT_FOUND},
        {"missing folder", dir / "gone\\none.TXT", &TTextFile::Rewrite, ERROR_PATH_NOT_FOUND},
        {"a folder as file", dir / "folder", &TTextFile::Rewrite, ERROR_ACCESS_DENIED},
        {"wildcards in the name", dir / "a*b?.TXT", &TTextFile::Rewrite, ERROR_INVALID_NAME},
        {"empty name", "", &TTextFile::Rewrite, ERROR_FILE_NOT_FOUND},
        {"existing file", dir / "plain", &TTextFile::Reset, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenCode(c.path, c.step), c.code) << c.name;
    }
}

TEST(TextFileWin32, AFileAnotherProgramWritesCannotBeOpened) {
    TempDir dir;
    WriteFile(dir / "capture.TXT", "theirs");
    struct Case {
        const char* name;
        DWORD access, sharing;
    };
    // The two holders bring about the refusal from opposite sides. The first shares everything, so
    // only the sharing that TTextFile itself asks for can clash with its write access; the second
    // shares nothing, so any opening for data access fails.
    const Case holders[] = {
        {"writing, sharing everything", GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"reading, sharing nothing", GENERIC_READ, 0},
    };
    for (const Case& h : holders) {
        SCOPED_TRACE(h.name);
        // Lives for one round only: its handle must be closed before the next holder opens the
        // file, and before the contents are read back at the end.
        OtherProgram other(dir / "capture.TXT", h.access, h.sharing);
        ASSERT_TRUE(other.Opened());
        for (auto step : {&TTextFile::Rewrite, &TTextFile::Append}) {
            TTextFile file;
            file.AssignFile(dir / "capture.TXT");
            (file.*step)();
            try {
                // The opening step runs outside the try block, so its failure is expected to be
                // kept in the file and thrown only here.
                CheckIO(file);
                ADD_FAILURE() << "opened";
            } catch (const EInOutError& error) {
                EXPECT_EQ(error.ErrorCode(), ERROR_SHARING_VIOLATION);
                EXPECT_STREQ(error.what(), "I/O error 32");
            }
        }
    }
    // Rewrite empties a file it manages to open, so the old text also proves that the refused
    // attempts changed nothing.
    EXPECT_EQ(ReadFile(dir / "capture.TXT"), "theirs");
}

TEST(TextFileWin32, OthersMayReadWhileWeWrite) {
    TempDir dir;
    TTextFile file;
    file.AssignFile(dir / "capture.TXT");
    file.Rewrite();
    file.Write("so far");
    CheckIO(file);
    {
        // Windows checks sharing in both directions. The reader must itself allow writing, because
        // our handle already writes; without FILE_SHARE_WRITE it would be refused whatever we
        // share. The writer allows the same, and so does the reader still open beside it, so its
        // refusal can only come from our handle.
        OtherProgram reader(dir / "capture.TXT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_TRUE(reader.Opened());
        OtherProgram writer(dir / "capture.TXT", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_FALSE(writer.Opened());
    }
    // Read before CloseFile, so the text must already have left the program.
    EXPECT_EQ(ReadFile(dir / "capture.TXT"), "so far") << "nothing held back in a buffer";
    file.CloseFile();
    CheckIO(file);
}

// Names go to the system as UTF-16, never through the ANSI code page, whose best fit would
// make "ślad" of "slad" and a path separator of a full-width one: each file is created under
// exactly the name given.
TEST(TextFileWin32, NamesBeyondTheCodePageAreCreatedExactlyAsGiven) {
    // A set, since the folder listing below may come in another order. The last name is split into
    // two literals because a hex escape takes every hex digit that follows, and the "b" would
    // become part of "\xbc".
    const std::set<std::string> names = {
        "\xc5\x9blad.txt",                       // ślad.txt
        "\xd1\x82\xd1\x80\xd0\xb5\xd0\xba.TXT",  // трек.TXT
        "\xe8\xbb\x8c\xe8\xb7\xa1.TXT",          // 軌跡.TXT
        "a\xef\xbc\xbc"
        "b.txt",  // a＼b.txt, a full-width backslash
    };
    TempDir dir;
    // The folder's own path as UTF-8; TempDir's "/" would narrow it.
    const std::string folder = platform::Utf8FromWide(dir.Path().wstring()) + "\\";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TTextFile file;
        file.AssignFile(folder + name);
        file.Rewrite();
        file.Write("x");
        file.CloseFile();
        EXPECT_EQ(file.IOResult(), 0);
        // Opens the file again by the same name. If both rounds reach one file it ends up with 2
        // bytes, "xy", which the size check below relies on.
        file.Append();
        file.Write("y");
        file.CloseFile();
        EXPECT_EQ(file.IOResult(), 0);
    }
    std::set<std::string> found;
    WIN32_FIND_DATAW entry{};
    // The wide search returns the names as stored, so the check itself does not pass through the
    // code page.
    const HANDLE search = FindFirstFileW(platform::WideFromUtf8(folder + "*").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already filled in the first entry, so the body runs before the first
    // FindNextFileW.
    do {
        const std::string name = platform::Utf8FromWide(entry.cFileName);
        if (name != "." && name != "..") {
            found.insert(name);
            EXPECT_EQ(entry.nFileSizeLow, 2u) << name;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // Comparing whole sets catches a stray file under an altered name as well as a missing one.
    EXPECT_EQ(found, names) << "code page " << GetACP();
}

}  // namespace
