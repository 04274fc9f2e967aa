#pragma once
// What the text files need of a system: open, write, close, each giving the code of its
// failure. The steps and their code rules are the text files' own, in text_file.cpp.

#include <cstddef>
#include <string>

namespace platform {

enum class TFileMode {
    Create,  // a new file, or an existing one cut to length zero, for writing
    Read,    // an existing file, for reading
    Append,  // an existing file, for writing at its end
};

struct TOpened {
    int fd = -1;
    int code = 0;  // set when fd is -1
};

struct TWritten {
    size_t count = 0;  // written before the call ended, also when it failed
    int code = 0;
};

TOpened OpenFileAs(const std::string& name, TFileMode mode);
TWritten WriteToFile(int fd, const char* data, size_t size);
int CloseFileDescriptor(int fd);  // the code of a failing close, else 0

}  // namespace platform
