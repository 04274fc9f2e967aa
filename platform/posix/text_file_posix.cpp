#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exceptions.h"

namespace platform {

namespace {

bool FolderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The code for a POSIX errno from opening `path` (ENOENT splits into file/folder missing).
int IOCodeForOpenErrno(int err, const std::string& path) {
    switch (err) {
        case ENOENT:
            return FolderExists(path) ? ioFileNotFound : ioPathNotFound;
        case ENOTDIR:
            return ioPathNotFound;
        case EMFILE:
        case ENFILE:
            return ioTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ioAccessDenied;
        default:
            return err;
    }
}

// The code for a POSIX errno from writing or closing.
int IOCodeForWriteErrno(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
            return ioDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return ioAccessDenied;
        default:
            return err;
    }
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
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // An empty name would otherwise mean standard input/output.
    if (name_.empty()) {
        code_ = ioFileNotFound;
        return;
    }
    fd_ = ::open(name_.c_str(), flags | O_CLOEXEC, 0666);
    code_ = fd_ < 0 ? IOCodeForOpenErrno(errno, name_) : ioOk;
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
            code_ = IOCodeForWriteErrno(errno);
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
        code_ = IOCodeForWriteErrno(errno);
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
