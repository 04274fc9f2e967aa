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
    // EINVAL: a folder that cannot be synced; a file that cannot is not on the disk.
    if (::fsync(fd) != 0 && (errno != EINVAL || (flags & O_DIRECTORY) == 0)) {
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

namespace {
std::filesystem::path PlaceOf(const std::string& path);
}  // namespace

std::string FileBehind(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        // A dangling link: the file is made where it leads.
        std::error_code error;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            const std::filesystem::path place = PlaceOf(path);
            return place.empty() ? path : place.string();
        }
        return path;
    }
    std::string behind = resolved;
    std::free(resolved);
    return behind;
}

TCreated CreateNewFile(const std::string& path, const std::string& like) {
    struct stat old {};
    const bool copyMode = !like.empty() && ::stat(like.c_str(), &old) == 0;
    // O_EXCL also refuses a dangling link: its target is someone's name. Private until the
    // mode is the old file's, so a location history is never readable by others meanwhile.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, copyMode ? 0600 : 0666);
    if (fd < 0) {
        return errno == EEXIST ? TCreated::NameTaken : TCreated::Failed;
    }
    if (copyMode) {
        // The owner first: a change of owner may clear the set-id bits of the mode.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
    ::close(fd);
    return TCreated::Created;
}

bool MayReplace(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return true;
    }
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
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

namespace {

// Where a name that leads to no file yet would create one: through its dangling links, with
// every folder resolved.
std::filesystem::path PlaceOf(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path place = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(place, error)); ++hops) {
        const fs::path next = fs::read_symlink(place, error);
        if (error) {
            break;
        }
        place = next.is_absolute() ? next : place.parent_path() / next;
    }
    const fs::path resolved = fs::weakly_canonical(fs::absolute(place, error), error);
    return error ? fs::path() : resolved;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool aExists = ::stat(a.c_str(), &sa) == 0, bExists = ::stat(b.c_str(), &sb) == 0;
    if (aExists && bExists) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    if (aExists != bExists) {
        return false;
    }
    const auto placeA = PlaceOf(a), placeB = PlaceOf(b);
    return !placeA.empty() && placeA == placeB;
}

}  // namespace cli
