// Every path goes to the system as UTF-16, never through the ANSI code page.

#include <windows.h>

#include <string>

#include "app/cli/file_steps.h"
#include "platform/win32/utf16.h"

namespace cli {

namespace {

using platform::WideFromUtf8;

std::string LastErrorText() {
    // Read before anything else, as FormatMessageW may set the last error itself.
    const DWORD code = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates the text, hence the cast pointer above and LocalFree below. A code with
    // no message becomes, say, "error 1234".
    std::wstring wide = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    if (text != nullptr) {
        ::LocalFree(text);
    }
    // System messages end in a full stop and CR LF: "Access is denied.\r\n" becomes "Access is
    // denied", fit for use inside a longer line.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
        wide.pop_back();
    }
    return platform::Utf8FromWide(wide);
}

// The caller closes the handle. Sharing everything lets the file open while others read, write or
// delete it. A folder fails to open, as that takes FILE_FLAG_BACKUP_SEMANTICS.
HANDLE OpenExisting(const std::string& path, DWORD access) {
    return ::CreateFileW(WideFromUtf8(path).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TFileKind KindOfFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    // Any failed query counts as None, not just a missing file.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return TFileKind::None;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TFileKind::Other : TFileKind::Regular;
}

std::string FileBehind(const std::string& path) {
    return path;  // links are rare on Windows, and MoveFileEx replaces a link's target
}

// CREATE_NEW checks and creates in one step, so two programs cannot both get the name. The file is
// left empty and closed.
TCreated CreateNewFile(const std::string& path, const std::string& /*like*/) {
    // The folder's permissions pass on to the new file, as to the one it replaces.
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? TCreated::NameTaken
                                                                           : TCreated::Failed;
    }
    ::CloseHandle(file);
    return TCreated::Created;
}

bool MayReplace(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    // A missing file bars nothing. Only the read-only attribute is looked at, not the permissions.
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::optional<std::string> FlushFileToDisk(const std::string& path) {
    // FlushFileBuffers needs a handle with write access, though nothing is written here.
    const HANDLE file = OpenExisting(path, GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE) {
        return LastErrorText();
    }
    std::optional<std::string> error;
    if (!::FlushFileBuffers(file)) {
        // Taken before CloseHandle, which may change the last error.
        error = LastErrorText();
    }
    ::CloseHandle(file);
    return error;
}

std::optional<std::string> RenameOver(const std::string& from, const std::string& to) {
    // Write-through returns only once the move is on disk. Without MOVEFILE_COPY_ALLOWED a move to
    // another volume fails instead of turning into a copy.
    if (!::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastErrorText();
    }
    return std::nullopt;
}

void RemoveFile(const std::string& path) {
    ::DeleteFileW(WideFromUtf8(path).c_str());
}

namespace {

// Resolves against the current folder without needing the file: in C:\d, "a.txt" gives
// "C:\d\a.txt".
std::wstring FullPath(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    std::wstring full(32768, L'\0');
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // The call returns 0 on failure, or the size it needs if the buffer is too small; both give an
    // empty string.
    full.resize(length < full.size() ? length : 0);
    return full;
}

// The same place, by its full path: Windows' names are alike in any case.
bool SamePlace(const std::string& a, const std::string& b) {
    const std::wstring fa = FullPath(a), fb = FullPath(b);
    // Two paths that both failed to resolve would otherwise compare equal.
    return !fa.empty() &&
           ::CompareStringOrdinal(fa.c_str(), static_cast<int>(fa.size()), fb.c_str(),
                                  static_cast<int>(fb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// Equal paths settle it even when no file exists yet. Otherwise the volume and file index decide,
// which also finds two hard links to one file.
bool SameFile(const std::string& a, const std::string& b) {
    if (SamePlace(a, b)) {
        return true;
    }
    // Access 0 is enough to query the file's identity. Both handles stay open through the
    // comparison, since an index may be reused once its file is gone.
    const HANDLE fa = OpenExisting(a, 0);
    const HANDLE fb = OpenExisting(b, 0);
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    const bool same =
        fa != INVALID_HANDLE_VALUE && fb != INVALID_HANDLE_VALUE &&
        ::GetFileInformationByHandle(fa, &ia) && ::GetFileInformationByHandle(fb, &ib) &&
        ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
        ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
    // Closed one by one, as either may have failed to open.
    if (fa != INVALID_HANDLE_VALUE) {
        ::CloseHandle(fa);
    }
    if (fb != INVALID_HANDLE_VALUE) {
        ::CloseHandle(fb);
    }
    return same;
}

}  // namespace cli
