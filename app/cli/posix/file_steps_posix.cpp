/*
 * Provides the steps for writing a file beside its final place and then moving it there. A flush
 * or rename that fails comes back as the system's text, and an empty result means success. Nothing
 * is remembered between calls, so the order is up to the caller: the contents have to be flushed
 * before RenameOver, or the new name could reach the disk ahead of its data.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/cli/file_steps.h"

namespace cli {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/track.TXT" the only slash is at 0, and cutting there would leave an empty path instead
    // of the root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> FlushDescriptor(const char* path, int flags) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    std::optional<std::string> error;
    if (::fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a folder that cannot be synced
        // The text is taken before the close, which may change errno.
        error = std::strerror(errno);
    }
    ::close(fd);
    return error;
}

}  // namespace

TFileKind KindOfFile(const std::string& path) {
    // /dev/stdout, /proc/self/fd/1: written in place, never renamed over.
    for (const char* system : {"/dev/", "/proc/"}) {
        if (path.rfind(system, 0) == 0) {
            return TFileKind::Other;
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return TFileKind::None;
    }
    return S_ISREG(st.st_mode) ? TFileKind::Regular : TFileKind::Other;
}

std::string FileBehind(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string behind = resolved;
    std::free(resolved);
    return behind;
}

bool CreateNewFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return false;  // also a dangling link: its target is someone's name
    }
    // O_EXCL makes the check and the creation one step: a file that appears after the lstat makes
    // the open fail and is not taken over.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

std::optional<std::string> FlushFileToDisk(const std::string& path) {
    return FlushDescriptor(path.c_str(), O_WRONLY);
}

std::optional<std::string> RenameOver(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return std::string(std::strerror(errno));
    }
    // The new name is on the disk only once its folder is.
    return FlushDescriptor(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY);
}

void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // Device and inode also match hard links. When either file is not there yet, the paths are
    // compared instead, with links resolved in the part that exists.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    std::error_code ea, eb;
    const auto placeA = std::filesystem::weakly_canonical(a, ea);
    const auto placeB = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && placeA == placeB;
}

}  // namespace cli
