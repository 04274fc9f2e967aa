#pragma once
// Opening a serial device for this program alone and setting up its line, and giving it
// back. A device that another process has locked is not opened at all, since the kernel
// raises DTR and RTS at every open of a tty; its data, lines and lock stay as they were. The
// exclusive flag alone can only be read once the device is open: without root the kernel
// refuses that open, but root's open succeeds and raises the holder's lines before we see
// the flag and close again. Nothing else of a device is changed before it is ours.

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
