// Text files on Win32. The file variable keeps a C runtime descriptor that wraps the HANDLE,
// so the interface stays the same on every platform; all I/O goes through the HANDLE itself.
// The codes are Windows' own error codes, as GetLastError gives them.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/exceptions.h"
#include "platform/text_file.h"

namespace platform {

namespace {

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

TTextFile::~TTextFile() {
    if (fd_ >= 0) {
        _close(fd_);
    }
}

void TTextFile::AssignFile(std::string name) {
    name_ = std::move(name);
}

void TTextFile::OpenWith(int flags) {
    if (fd_ >= 0) {
        _close(fd_);
        fd_ = -1;
    }
    if (name_.empty()) {
        code_ = ioFileNotFound;
        return;
    }
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    const DWORD access = writing ? GENERIC_WRITE : GENERIC_READ;
    const DWORD disposition = (flags & O_CREAT) != 0 ? CREATE_ALWAYS : OPEN_EXISTING;
    // Others may read the file while we have it, never write it: a capture file that another
    // program is writing cannot be opened (a sharing violation, code 32).
    const HANDLE file = CreateFileA(name_.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        code_ = static_cast<int>(GetLastError());
        return;
    }
    if ((flags & O_APPEND) != 0) {
        const LARGE_INTEGER none{};
        if (!SetFilePointerEx(file, none, nullptr, FILE_END)) {
            code_ = static_cast<int>(GetLastError());
            CloseHandle(file);
            return;
        }
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags & (O_WRONLY | O_APPEND));
    if (fd_ < 0) {
        CloseHandle(file);
        code_ = ioTooManyOpenFiles;  // the runtime's table of descriptors is full
        return;
    }
    code_ = ioOk;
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
        const DWORD want =
            bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(HandleOf(fd_), bytes.data(), want, &written, nullptr)) {
            code_ = static_cast<int>(GetLastError());
            return;
        }
        if (written < want) {
            code_ = ioDiskFull;  // the system took only part of it
            return;
        }
        bytes.remove_prefix(written);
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
    const int rc = _close(fd_);  // closes the HANDLE; its error stays in GetLastError
    fd_ = -1;
    if (rc != 0 && code_ == ioOk) {
        code_ = static_cast<int>(GetLastError());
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
