#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exceptions.h"
#include "platform/posix/errno_io_code.h"

namespace platform {

namespace {

bool FolderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TTextFile::~TTextFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void TTextFile::AssignFile(std::string name) {
    name_ = std::move(name);
}

void TTextFile::OpenWith(int flags) {
    const TFileStep step =
        (flags & O_ACCMODE) == O_RDONLY ? TFileStep::OpenForReading : TFileStep::OpenForWriting;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // An empty name would otherwise mean standard input/output.
    if (name_.empty()) {
        code_ = ioFileNotFound;
        return;
    }
    // A terminal named as the file must not become this program's controlling terminal.
    fd_ = ::open(name_.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) {
        const int err = errno;
        code_ = IOCodeForErrno(err, step, err != ENOENT || FolderExists(name_));
    } else {
        code_ = ioOk;
    }
}

void TTextFile::Rewrite() {
    OpenWith(O_WRONLY | O_CREAT | O_TRUNC);
}

void TTextFile::Reset() {
    OpenWith(O_RDONLY);
}

void TTextFile::Append() {
    OpenWith(O_WRONLY | O_APPEND);
}

void TTextFile::Write(std::string_view bytes) {
    if (code_ != ioOk) {
        return;  // a pending code blocks further steps until it is read
    }
    if (fd_ < 0) {
        code_ = ioFileNotOpen;
        return;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            code_ = IOCodeForErrno(errno, TFileStep::Write);
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void TTextFile::Writeln() {
    Write("\r\n");
}

void TTextFile::CloseFile() {
    if (fd_ < 0) {
        code_ = ioFileNotOpen;
        return;
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && code_ == ioOk) {
        code_ = IOCodeForErrno(errno, TFileStep::Write);
    }
}

int TTextFile::IOResult() {
    const int code = code_;
    code_ = ioOk;
    return code;
}

void CheckIO(TTextFile& file) {
    if (const int code = file.IOResult(); code != ioOk) {
        throw EInOutError(code);
    }
}

}  // namespace platform
