// Text files on POSIX: descriptors, with errno turned into the file codes (errno_io_code.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_backend.h"
#include "platform/posix/errno_io_code.h"

namespace platform {

namespace {

// The slash is kept, so "/a.txt" is looked up in "/"; a bare name means the current folder.
bool FolderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TOpened OpenFileAs(const std::string& name, TFileMode mode) {
    // Only Create makes a missing file; appending to one fails with ENOENT.
    const int flags = mode == TFileMode::Create ? O_WRONLY | O_CREAT | O_TRUNC
                      : mode == TFileMode::Read ? O_RDONLY
                                                : O_WRONLY | O_APPEND;
    // A terminal named as the file must not become this program's controlling terminal.
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
        return {fd, 0};
    }
    // Saved first, since the stat in FolderExists can overwrite errno.
    const int err = errno;
    const TFileStep step =
        mode == TFileMode::Read ? TFileStep::OpenForReading : TFileStep::OpenForWriting;
    // ENOENT covers both a missing file and a missing folder; the last argument is false only for
    // the folder, and no other error runs the stat.
    return {-1, IOCodeForErrno(err, step, err != ENOENT || FolderExists(name))};
}

TWritten WriteToFile(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The count goes back with the code: bytes written before the failure stay written.
        if (n < 0) {
            return {done, IOCodeForErrno(errno, TFileStep::Write)};
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return {done, 0};
}

int CloseFileDescriptor(int fd) {
    // close can report a write that failed late, hence the Write step.
    return ::close(fd) == 0 ? 0 : IOCodeForErrno(errno, TFileStep::Write);
}

}  // namespace platform
