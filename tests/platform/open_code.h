#pragma once
// The code that one opening step of a text file leaves, for the text-file tests of every system.

#include <string>

#include "platform/text_file.h"

// Opens `path` by `step` and returns the code that it leaves.
inline int OpenCode(const std::string& path, void (platform::TTextFile::*step)()) {
    platform::TTextFile file;
    file.AssignFile(path);
    (file.*step)();
    return file.IOResult();
}
