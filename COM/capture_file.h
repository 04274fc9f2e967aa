#pragma once
// Appends one block to the capture file. The file must already exist: it is opened for
// reading first, then reopened for appending, written and closed, so nothing is held open
// between blocks. A failing step raises EInOutError and skips the rest.

#include <string>
#include <string_view>

namespace com {

void AppendBlockToCapture(const std::string& captureFileName, std::string_view recordText);

}  // namespace com
