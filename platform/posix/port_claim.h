#pragma once
// Opening a serial device for this program alone and setting up its line, and giving it
// back. Nothing of a device is changed before it is known to be ours: a failed opening of a
// port that another program holds leaves that program's data, lines and lock as they were.

#include <string>

namespace platform {

struct ClaimedPort {
    int fd = -1;
    bool exclusive = false;  // we set TIOCEXCL, so we clear it again
};

// Opens `path` non-blocking with the logger's line, DTR and RTS off, both queues emptied.
// Throws ECommsError with the component's text; the device is then closed again.
ClaimedPort ClaimPort(const std::string& path);

// Discards what is still queued either way, drops our exclusive flag and closes.
void ReleasePort(ClaimedPort& port);

}  // namespace platform
