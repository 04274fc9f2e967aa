/*
 * Looks a file up in the kernel's lock list by device and inode, not by name. IsLockedByAnyone
 * gets both from stat, which follows links, and passes them with the list's text to
 * ListNamesLockOn; the parsing is all in LockHolder. The answer holds only for the moment of
 * reading.
 */
#include "platform/posix/held_lock.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::optional<long> LockHolder(const std::string& locksList, dev_t device, ino_t inode) {
    std::istringstream lines(locksList);
    std::string line;
    while (std::getline(lines, line)) {
        // "1: FLOCK  ADVISORY  WRITE 4242 00:1a:7 0 EOF", a waiter with "->" after the number.
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind;
        if (kind == "->") {
            fields >> kind;
        }
        // A line with too few fields is skipped, and the search goes on.
        if (!(fields >> mode >> access >> pid >> where)) {
            continue;
        }
        unsigned major = 0, minor = 0;
        unsigned long long node = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream at(where);
        // Device numbers are hexadecimal, the inode decimal: "00:1a:7" gives 0, 26 and 7.
        at >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> node;
        if (at && colon1 == ':' && colon2 == ':' && major == ::major(device) &&
            minor == ::minor(device) && node == inode) {
            char* end = nullptr;
            const long value = std::strtol(pid.c_str(), &end, 10);
            // An open file description lock is listed with -1, which becomes 0; has_value() still
            // counts it as a lock.
            return end != pid.c_str() && value > 0 ? value : 0;
        }
    }
    return std::nullopt;
}

bool ListNamesLockOn(const std::string& locksList, dev_t device, ino_t inode) {
    return LockHolder(locksList, device, inode).has_value();
}

bool IsLockedByAnyone(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return false;  // the opening meets the missing file itself
    }
    std::ifstream file("/proc/locks");
    std::ostringstream list;
    list << file.rdbuf();
    return ListNamesLockOn(list.str(), st.st_dev, st.st_ino);
}

}  // namespace platform
