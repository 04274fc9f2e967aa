// The code that each file fault leaves: the fixed ones keep their texts, and no other errno
// may turn into one of them (EIO once read as "File access denied").

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/posix/errno_io_code.h"
#include "platform/text_file.h"
#include "support/pty_peer.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

// The first three open the file and stop there. AppendThenWrite must open without fault, so that
// the code it returns belongs to the write.
enum class Step { Reset, Append, Rewrite, AppendThenWrite };

// Runs `step` on `path` and returns the first code left. `beforeWrite` runs once the file is
// open for AppendThenWrite.
int CodeOf(const std::string& path, Step step, const std::function<void()>& beforeWrite) {
    TTextFile file;
    file.AssignFile(path);
    switch (step) {
        case Step::Reset:
            file.Reset();
            return file.IOResult();
        case Step::Rewrite:
            file.Rewrite();
            return file.IOResult();
        case Step::Append:
            file.Append();
            return file.IOResult();
        case Step::AppendThenWrite:
            break;
    }
    file.Append();
    // Reading the result also clears it, so a code found after the write cannot be left over from
    // the opening.
    if (const int code = file.IOResult(); code != ioOk) {
        // A failed opening with code 5 comes back as -5. No case expects a negative code, so it
        // cannot pass for the write fault under test.
        return -code;  // the open was not meant to fail: make it show
    }
    // Most cases pass an empty function, and calling one would throw std::bad_function_call.
    if (beforeWrite) {
        beforeWrite();
    }
    file.Write("record");
    file.Writeln();
    return file.IOResult();
}

// A listening Unix socket: open() on its name fails with ENXIO.
bool MakeSocketFile(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
        return false;
    }
    // copy() adds no terminator. The zeroed address supplies it, and the length check above keeps
    // at least one zero byte after the name.
    path.copy(address.sun_path, path.size());
    // Binding creates the name in the file system, and the name stays after the descriptor is
    // closed, so the test can still try to open it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST(FileFaultCodes, EachRealFaultLeavesItsCode) {
    TempDir dir;
    WriteFile(dir / "plain", "x");
    std::filesystem::create_directory(dir / "folder");
    // The target is relative to the link's own folder, so the link points to itself and following
    // it never ends.
    std::filesystem::create_symlink("loop", dir / "loop");
    ASSERT_TRUE(MakeSocketFile(dir / "socket"));
    // Declared outside the table because one case takes its path and closes its far side through a
    // reference. It must live until the loop below is done.
    PtyPeer pty;

    struct Case {
        const char* name;
        std::string path;
        Step step;
        int code;
        std::function<void()> beforeWrite;
    };
    // A missing name gives 2 while its folder exists, but 3 when the folder is missing or is a
    // plain file. Appending to a missing file must report 2 rather than create it. The name of 300
    // letters is over the 255 bytes that Linux file systems commonly allow for one name.
    const Case cases[] = {
        {"existing file, reading", dir / "plain", Step::Reset, 0, {}},
        {"missing file, reading", dir / "none.TXT", Step::Reset, 2, {}},
        {"missing file, appending", dir / "none.TXT", Step::Append, 2, {}},
        {"empty name", "", Step::Rewrite, 2, {}},
        {"missing folder", dir / "gone/none.TXT", Step::Rewrite, 3, {}},
        {"a file as folder", dir / "plain/none.TXT", Step::Rewrite, 3, {}},
        {"a folder as file", dir / "folder", Step::Rewrite, 5, {}},
        {"/dev/full, writing", "/dev/full", Step::AppendThenWrite, 101, {}},
        {"pty whose far side closed, writing (EIO)", pty.SlavePath(), Step::AppendThenWrite, 29,
         [&] { pty.Hangup(); }},
        {"name too long (ENAMETOOLONG)", dir / std::string(300, 'n'), Step::Rewrite, 206, {}},
        {"link loop (ELOOP)", dir / "loop", Step::Reset, 1921, {}},
        {"a socket (ENXIO)", dir / "socket", Step::Reset, 1167, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeOf(c.path, c.step, c.beforeWrite), c.code) << c.name;
    }
}

TEST(FileFaultCodes, ErrnoTable) {
    constexpr auto kRead = TFileStep::OpenForReading;
    constexpr auto kOpen = TFileStep::OpenForWriting;
    constexpr auto kWrite = TFileStep::Write;
    struct Case {
        const char* name;
        int err;
        TFileStep step;
        int code;
    };
    // The step matters as well as the errno: ENOSPC gives 101 on a write but 112 on creating, and
    // EIO gives 29 on a write but 30 on reading. An errno without a code of its own is moved up by
    // 20000, so ENETUNREACH (101) becomes 20101 and cannot be taken for "Disk full".
    const Case cases[] = {
        {"EACCES", EACCES, kOpen, 5},
        {"EPERM", EPERM, kOpen, 5},
        {"EROFS, opening", EROFS, kOpen, 5},
        {"EROFS, writing", EROFS, kWrite, 5},
        {"EISDIR", EISDIR, kOpen, 5},
        {"EMFILE", EMFILE, kRead, 4},
        {"ENFILE", ENFILE, kOpen, 4},
        {"ENOTDIR", ENOTDIR, kOpen, 3},
        {"ENOSPC, writing", ENOSPC, kWrite, 101},
        {"EDQUOT, writing", EDQUOT, kWrite, 101},
        {"ENOSPC, creating", ENOSPC, kOpen, 112},
        {"EDQUOT, creating", EDQUOT, kOpen, 1295},
        {"EIO, writing", EIO, kWrite, 29},
        {"EIO, creating", EIO, kOpen, 29},
        {"EIO, reading", EIO, kRead, 30},
        {"EINTR", EINTR, kOpen, 995},
        {"ETXTBSY", ETXTBSY, kOpen, 32},
        {"ENAMETOOLONG", ENAMETOOLONG, kOpen, 206},
        {"ELOOP", ELOOP, kRead, 1921},
        {"EFBIG", EFBIG, kWrite, 223},
        {"ENXIO", ENXIO, kRead, 1167},
        {"EPIPE", EPIPE, kWrite, 109},
        // errno 100, 101 and 106 would otherwise read as fixed texts.
        {"ENETDOWN (100)", ENETDOWN, kWrite, 20000 + ENETDOWN},
        {"ENETUNREACH (101)", ENETUNREACH, kWrite, 20000 + ENETUNREACH},
        {"EISCONN (106)", EISCONN, kWrite, 20000 + EISCONN},
        {"EXDEV", EXDEV, kOpen, 20000 + EXDEV},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IOCodeForErrno(c.err, c.step), c.code) << c.name;
    }
    // ENOENT alone does not tell a missing file from a missing folder, so the third argument
    // decides. The codes 2 and 3 are the same ones that the real faults above leave for those two
    // cases.
    EXPECT_EQ(IOCodeForErrno(ENOENT, kRead, true), 2);
    EXPECT_EQ(IOCodeForErrno(ENOENT, kOpen, false), 3);
}

// Only the errors that mean "not found", "bad path", "too many files", "denied" and
// "disk full" may give a code with a fixed text.
TEST(FileFaultCodes, NoOtherErrnoGivesACodeWithAFixedText) {
    const std::set<int> fixed{2, 3, 4, 5, 100, 101, 106};
    const std::set<int> meant{ENOENT, ENOTDIR, EMFILE, ENFILE, EACCES,
                              EPERM,  EROFS,   EISDIR, ENOSPC, EDQUOT};
    // The range runs past the errno values Linux defines, so numbers without a name are covered
    // too. They also need a nonzero code, since 0 would read as success.
    for (int err = 1; err < 256; ++err) {
        for (const TFileStep step :
             {TFileStep::OpenForReading, TFileStep::OpenForWriting, TFileStep::Write}) {
            const int code = IOCodeForErrno(err, step);
            EXPECT_NE(code, 0) << "errno " << err;
            // The errnos in `meant` may give a fixed code but need not: ENOSPC gives 112 when
            // creating. Their exact codes are pinned in the table test, so an errno newly mapped
            // to a fixed text has to be added to this set.
            if (!meant.contains(err)) {
                EXPECT_FALSE(fixed.contains(code)) << "errno " << err << " gives " << code;
            }
        }
    }
}

}  // namespace
