#pragma once
// The application title: the program file's name without its folder, cut before its first
// full stop, every character after the first in lower case. Titles error boxes and the task bar.

#include <string>

namespace platform {

std::string ApplicationTitleFromPath(const std::string& programPath);
// The title of the running program, from its executable file.
std::string ApplicationTitle();

}  // namespace platform
