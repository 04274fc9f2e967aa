#pragma once
// Whether any process holds a lock (flock, POSIX or open file description lock) on a file,
// read from the kernel's list in /proc/locks. Asked before a serial device is opened: opening
// a tty raises its DTR and RTS, which must not happen to a port that another program holds.

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

// Whether `locksList`, text in the format of /proc/locks, names a lock on the inode `inode`
// of the file system on device `device` (waiters, marked "->", count too).
bool ListNamesLockOn(const std::string& locksList, dev_t device, ino_t inode);

// The process holding the first such lock: its id, 0 when the list gives none (a lock of an
// open file description), nullopt when there is no lock on the inode.
std::optional<long> LockHolder(const std::string& locksList, dev_t device, ino_t inode);

// Whether the file that `path` leads to is locked now. False when either cannot be read.
bool IsLockedByAnyone(const std::string& path);

}  // namespace platform
