#pragma once
// The far end of a serial line: a pseudo-terminal whose slave is linked as COMn in a private
// ports folder (XDG_CONFIG_HOME points at a temporary folder while the PortsFolder lives).
// PtyLine is the master alone, so closing it pulls the cable; PtyPeer also holds the slave,
// so the master never reads EIO while the port is closed.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/private_config_home.h"

class PortsFolder {
public:
    std::string Folder() const { return home_.Ports().string(); }
    void Link(const std::string& port, const std::string& target) const {
        const std::string link = Folder() + "/" + port;
        std::error_code ignored;
        std::filesystem::remove(link, ignored);
        std::filesystem::create_symlink(target, link);
    }

private:
    PrivateConfigHome home_;
};

class PtyLine {
public:
    PtyLine() {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
            throw std::runtime_error("cannot create a pseudo-terminal");
        }
        char name[128];
        if (::ptsname_r(fd_, name, sizeof name) != 0) {
            throw std::runtime_error("ptsname_r failed");
        }
        slave_ = name;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyLine() { Close(); }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    int Fd() const { return fd_; }
    const std::string& SlavePath() const { return slave_; }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    void Send(const std::vector<uint8_t>& data) const {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else {
                ADD_FAILURE() << "write to the far end failed: " << std::strerror(errno);
                return;
            }
        }
    }

    // Reads until `count` bytes have come or `limit` has passed; never more than `count`.
    std::vector<uint8_t> Receive(size_t count, std::chrono::milliseconds limit) const {
        std::vector<uint8_t> got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        uint8_t buf[4096];
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - got.size()));
            if (n > 0) {
                got.insert(got.end(), buf, buf + n);
            } else if (n < 0 && errno == EAGAIN) {
                continue;
            } else {
                break;  // EIO: nobody holds the slave
            }
        }
        return got;
    }

private:
    int fd_ = -1;
    std::string slave_;
};

class PtyPeer {
public:
    PtyPeer() {
        slave_ = ::open(line_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
    }
    ~PtyPeer() { Hangup(); }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return line_.SlavePath(); }

    void Send(const std::vector<uint8_t>& bytes) const { line_.Send(bytes); }

    // Reads whatever arrives until `count` bytes are in or `timeoutMs` passes.
    std::vector<uint8_t> Receive(size_t count, int timeoutMs = 2000) const {
        return line_.Receive(count, std::chrono::milliseconds(timeoutMs));
    }

    // Pulls the cable: both ends of the pty go away.
    void Hangup() {
        if (slave_ >= 0) {
            ::close(slave_);
            slave_ = -1;
        }
        line_.Close();
    }

private:
    PtyLine line_;
    int slave_ = -1;
};
