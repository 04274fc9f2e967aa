#include "transcript/saved_text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void AppendSavedLine(std::string& bytes, std::string_view line) {
    bytes.append(line);
    bytes.append(kLineEnd);
}

// The window's Save has always closed the file with an empty line.
std::string_view SavedTextEnd() {
    return kLineEnd;
}
