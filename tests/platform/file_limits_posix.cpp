// The open-file limit on Linux: RLIMIT_NOFILE lowered to nothing for one opening.

#include <sys/resource.h>

#include "file_limits.h"
#include "platform/text_file.h"

int CodeOfAnOpeningBeyondTheLimit(const std::string& path) {
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &tight);
    platform::TTextFile file;
    file.AssignFile(path);
    file.Reset();
    const int code = file.IOResult();
    setrlimit(RLIMIT_NOFILE, &saved);
    return code;
}
