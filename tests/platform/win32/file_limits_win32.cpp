// The open-file limit on Win32: the C runtime's table of descriptors, filled by opening the
// same file until an opening is refused.

#include <memory>
#include <vector>

#include "../file_limits.h"
#include "platform/text_file.h"

int CodeOfAnOpeningBeyondTheLimit(const std::string& path) {
    std::vector<std::unique_ptr<platform::TTextFile>> open;
    int code = 0;
    while (code == 0 && open.size() < 20000) {
        open.push_back(std::make_unique<platform::TTextFile>());
        open.back()->AssignFile(path);
        open.back()->Reset();
        code = open.back()->IOResult();
    }
    return code;
}
