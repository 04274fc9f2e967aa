#include "platform/app_title.h"

#include <unistd.h>

#include <cctype>
#include <climits>

namespace platform {

std::string ApplicationTitleFromPath(const std::string& programPath) {
    const auto slash = programPath.find_last_of('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    for (size_t i = 1; i < name.size(); ++i) {
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

std::string ApplicationTitle() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return "trelvik";
    }
    return ApplicationTitleFromPath(std::string(path, static_cast<size_t>(n)));
}

}  // namespace platform
