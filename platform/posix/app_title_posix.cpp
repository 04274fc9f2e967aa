/*
 * Asks Linux for the running executable through /proc/self/exe, with a fixed title when that
 * fails.
 */
#include <unistd.h>

#include <climits>

#include "platform/app_title.h"

namespace platform {

std::string ApplicationTitle() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return "trelvik";
    }
    // readlink adds no terminating zero, so the length goes along.
    return ApplicationTitleFromPath(std::string(path, static_cast<size_t>(n)));
}

}  // namespace platform
