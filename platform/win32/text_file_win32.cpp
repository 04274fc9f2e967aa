// Text files on Win32. A file is a C runtime descriptor that wraps the HANDLE, so that the
// runtime's table limits open files as on POSIX; all I/O goes through the HANDLE itself. The
// codes are Windows' own error codes, as GetLastError gives them.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/file_backend.h"
#include "platform/text_file.h"
#include "platform/win32/utf16.h"

namespace platform {

TOpened OpenFileAs(const std::string& name, TFileMode mode) {
    const DWORD access = mode == TFileMode::Read ? GENERIC_READ : GENERIC_WRITE;
    const DWORD disposition = mode == TFileMode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
    // Others may read the file while we have it, never write it: a capture file that another
    // program is writing cannot be opened (a sharing violation, code 32).
    const HANDLE file = CreateFileW(WideFromUtf8(name).c_str(), access, FILE_SHARE_READ, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {-1, static_cast<int>(GetLastError())};
    }
    const LARGE_INTEGER none{};
    if (mode == TFileMode::Append && !SetFilePointerEx(file, none, nullptr, FILE_END)) {
        const int code = static_cast<int>(GetLastError());
        CloseHandle(file);
        return {-1, code};
    }
    const int flags = mode == TFileMode::Read ? _O_RDONLY : _O_WRONLY;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
    if (fd < 0) {
        CloseHandle(file);
        return {-1, ioTooManyOpenFiles};  // the runtime's table of descriptors is full
    }
    return {fd, 0};
}

TWritten WriteToFile(int fd, const char* data, size_t size) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    size_t done = 0;
    while (done < size) {
        const DWORD want = size - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size - done);
        DWORD written = 0;
        if (!WriteFile(file, data + done, want, &written, nullptr)) {
            return {done, static_cast<int>(GetLastError())};
        }
        done += written;
        if (written < want) {
            break;  // the system took only part of it
        }
    }
    return {done, 0};
}

int CloseFileDescriptor(int fd) {
    // Closes the HANDLE; its error stays in GetLastError.
    return _close(fd) == 0 ? 0 : static_cast<int>(GetLastError());
}

}  // namespace platform
