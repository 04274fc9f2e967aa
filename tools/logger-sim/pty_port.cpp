/*
 * Creates a pseudo-terminal pair, sets its slave end to raw mode at 38400 baud, and can publish
 * that end under a fixed path through a symlink. PtyPort owns both descriptors and SlaveLink owns
 * the link; each cleans up in its destructor, or earlier through close() or remove(), after which
 * the destructor finds nothing left to do.
 */
#include "pty_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace trelvik::sim {
namespace {

// Reads errno, so it has to be called straight after the call that failed, before anything else
// can change it.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PtyPort::PtyPort() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        fail("posix_openpt");
    }
    // A destructor doesn't run for an object whose constructor throws, so the descriptors opened
    // so far are closed by hand in the handler.
    try {
        if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
            fail("grantpt/unlockpt");
        }
        const char* name = ptsname(master_);
        if (name == nullptr) {
            fail("ptsname");
        }
        // ptsname returns a buffer that a later call may overwrite, hence the copy.
        slavePath_ = name;
        // The simulator's loop reads the master until nothing is left, and a blocking descriptor
        // would hang it there.
        const int flags = fcntl(master_, F_GETFL);
        if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0 ||
            fcntl(master_, F_SETFD, FD_CLOEXEC) != 0) {
            fail("fcntl");
        }
        // Works only after grantpt and unlockpt. O_NOCTTY keeps the line from becoming this
        // process's controlling terminal.
        slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) {
            fail("open slave");
        }
        // Raw from the start, so nothing is echoed or translated before the
        // program sets the line up itself.
        termios tio{};
        if (tcgetattr(slave_, &tio) != 0) {
            fail("tcgetattr");
        }
        cfmakeraw(&tio);
        cfsetispeed(&tio, B38400);
        cfsetospeed(&tio, B38400);
        if (tcsetattr(slave_, TCSANOW, &tio) != 0) {
            fail("tcsetattr");
        }
    } catch (...) {
        close();
        throw;
    }
}

PtyPort::~PtyPort() {
    close();
}

std::size_t PtyPort::unreadByHost() const {
    int n = 0;
    // Asks the slave end, where the bytes wait for the program. After close() or on an error the
    // answer is 0, which a caller waiting for the line to drain takes as empty.
    if (slave_ < 0 || ioctl(slave_, FIONREAD, &n) != 0 || n < 0) {
        return 0;
    }
    return static_cast<std::size_t>(n);
}

void PtyPort::close() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
}

SlaveLink::SlaveLink(std::string path, const std::string& target)
    : path_(std::move(path)), target_(target) {
    namespace fs = std::filesystem;
    const fs::path p(path_);
    std::error_code ec;
    if (p.has_parent_path()) {
        fs::create_directories(p.parent_path(), ec);
        if (ec) {
            throw std::runtime_error("cannot create folder for " + path_ + ": " + ec.message());
        }
    }
    // Looks at the link itself and not at what it points to, so a dangling link left by an earlier
    // run is recognised and replaced.
    const auto st = fs::symlink_status(p, ec);
    if (fs::exists(st) && !fs::is_symlink(st)) {
        throw std::runtime_error(path_ + " exists and is not a symlink");
    }
    // Build beside it and rename over it, so the link never goes missing.
    const std::string tmp = path_ + ".tmp" + std::to_string(getpid());
    ::unlink(tmp.c_str());
    if (::symlink(target.c_str(), tmp.c_str()) != 0 || ::rename(tmp.c_str(), path_.c_str()) != 0) {
        // Saved before the unlink, which may overwrite errno.
        const std::error_code err(errno, std::generic_category());
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot link " + path_ + ": " + err.message());
    }
}

SlaveLink::~SlaveLink() {
    remove();
}

void SlaveLink::remove() {
    if (path_.empty()) {
        return;
    }
    char buf[4096];
    // readlink adds no terminating zero, so the length comes from its result. A link that has
    // since been pointed elsewhere doesn't match target_ and stays.
    const ssize_t n = ::readlink(path_.c_str(), buf, sizeof buf);
    if (n >= 0 && std::string(buf, static_cast<std::size_t>(n)) == target_) {
        ::unlink(path_.c_str());
    }
    path_.clear();
}

}  // namespace trelvik::sim
