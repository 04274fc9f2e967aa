/*
 * Creates a pseudo-terminal pair and plays the remote device for a test. The constructor leaves
 * the master non-blocking, so Send and Receive each try the call and use poll for their waiting.
 * They share one descriptor, which lasts until Close or destruction; the slave's path stays
 * readable after that.
 */
#pragma once
// The master side of a pty pair: the far end of a line whose slave a test links as a port.
// Nobody else holds the slave, so closing the master pulls the cable.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tcomm/byte_patterns.h"

class PtyMaster {
public:
    PtyMaster() {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt, in this order.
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
    ~PtyMaster() { Close(); }
    // A copy would close the same descriptor a second time.
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    int Fd() const { return fd_; }
    const std::string& SlavePath() const { return slave_; }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            // Makes a repeated Close do nothing, so a test may hang up early and the destructor
            // still runs harmlessly.
            fd_ = -1;
        }
    }

    void Send(const Bytes& data) {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                // The line's buffer is full: wait up to 100 ms for room, then retry from `done`,
                // so partial writes keep their order.
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else {
                ADD_FAILURE() << "write to the far end failed: " << std::strerror(errno);
                return;
            }
        }
    }

    // Reads until `count` bytes have come or `limit` has passed.
    Bytes Receive(size_t count, std::chrono::milliseconds limit) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        uint8_t buf[4096];
        // `count` is a minimum: with 5 asked for and 12 waiting, one read returns all 12. On
        // timeout the result is shorter, possibly empty.
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                // The deadline check above ends the loop, not this timeout.
                continue;
            }
            const ssize_t n = ::read(fd_, buf, sizeof buf);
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
