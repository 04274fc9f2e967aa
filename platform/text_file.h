#pragma once
// Text files as the window's handlers use them: each step leaves an error code, and
// CheckIO() after it raises EInOutError when the code is set. Bytes go out unchanged and
// unbuffered, so a failure mid-way keeps everything written before it on disk.

#include <string>
#include <string_view>

namespace platform {

// I/O error codes a file step can leave (0 is success).
enum IOCode : int {
    ioOk = 0,
    ioFileNotFound = 2,
    ioPathNotFound = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioDiskFull = 101,
    ioFileNotOpen = 103,
};

enum class TFileMode;  // file_backend.h

class TTextFile {
public:
    TTextFile() = default;
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    void AssignFile(std::string name);
    void Rewrite();  // create or truncate, open for writing
    void Reset();    // open an existing file for reading
    void Append();   // (re)open an existing file for writing at its end
    void Write(std::string_view bytes);
    void Writeln();  // CR LF
    void CloseFile();

    // The code left by the last step, cleared by reading it.
    int IOResult();

private:
    void Open(TFileMode mode);
    std::string name_;
    int fd_ = -1;
    int code_ = ioOk;
};

// Raises EInOutError when the file's last step left a code.
void CheckIO(TTextFile& file);

}  // namespace platform
