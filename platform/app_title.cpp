/*
 * Cuts a title out of a path by string work alone: "/opt/myTOOL.v2.exe" gives "myTOOL", then
 * "mytool".
 */
#include "platform/app_title.h"

#include <cctype>

namespace platform {

std::string ApplicationTitleFromPath(const std::string& programPath) {
    const auto slash = programPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    // Without a full stop, find gives npos and the whole name stays.
    name = name.substr(0, name.find('.'));
    for (size_t i = 1; i < name.size(); ++i) {
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

}  // namespace platform
