// The simulated serial line: a pseudo-terminal whose slave end the program
// opens as its port, plus an optional well-known symlink to that slave.
#pragma once

#include <cstddef>
#include <string>

namespace trelvik::sim {

class PtyPort {
public:
    // Throws std::system_error.
    PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;
    ~PtyPort();

    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    // Bytes written to the line that the program has not read yet.
    std::size_t unreadByHost() const;
    // Hangs the line up for the program; nothing can be sent afterwards.
    void close();

private:
    int master_ = -1;
    // Held open so that reading the master never fails with EIO while the
    // program has the port closed. Never read, never locked.
    int slave_ = -1;
    std::string slavePath_;
};

// A symlink that points at the slave device for as long as this lives.
class SlaveLink {
public:
    // Creates missing parent folders and replaces an existing symlink;
    // throws std::runtime_error (also when the path is something else).
    SlaveLink(std::string path, const std::string& target);
    SlaveLink(const SlaveLink&) = delete;
    SlaveLink& operator=(const SlaveLink&) = delete;
    ~SlaveLink();

    // Removes the link if it still points where we put it.
    void remove();

private:
    std::string path_;
    std::string target_;
};

}  // namespace trelvik::sim
