#include "platform/text_file.h"

#include "platform/exceptions.h"
#include "platform/file_backend.h"

namespace platform {

TTextFile::~TTextFile() {
    if (fd_ >= 0) {
        CloseFileDescriptor(fd_);
    }
}

void TTextFile::AssignFile(std::string name) {
    name_ = std::move(name);
}

void TTextFile::Open(TFileMode mode) {
    if (fd_ >= 0) {
        CloseFileDescriptor(fd_);
        fd_ = -1;
    }
    // An empty name would otherwise mean standard input or output.
    if (name_.empty()) {
        code_ = ioFileNotFound;
        return;
    }
    const TOpened opened = OpenFileAs(name_, mode);
    fd_ = opened.fd;
    code_ = opened.fd >= 0 ? ioOk : opened.code;
}

void TTextFile::Rewrite() {
    Open(TFileMode::Create);
}

void TTextFile::Reset() {
    Open(TFileMode::Read);
}

void TTextFile::Append() {
    Open(TFileMode::Append);
}

void TTextFile::Write(std::string_view bytes) {
    if (code_ != ioOk) {
        return;  // a pending code blocks further steps until it is read
    }
    if (fd_ < 0) {
        code_ = ioFileNotOpen;
        return;
    }
    const TWritten written = WriteToFile(fd_, bytes.data(), bytes.size());
    if (written.code != ioOk) {
        code_ = written.code;
    } else if (written.count < bytes.size()) {
        code_ = ioDiskFull;  // the system took only part of it: no room for the rest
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
    const int code = CloseFileDescriptor(fd_);
    fd_ = -1;
    if (code != ioOk && code_ == ioOk) {
        code_ = code;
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
