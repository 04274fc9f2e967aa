/*
 * Every step from Reset on is paired with its own CheckIO, so an error surfaces before the next
 * step can run on a failed file.
 */
#include "COM/capture_file.h"

#include "platform/text_file.h"

namespace com {

void AppendBlockToCapture(const std::string& captureFileName, std::string_view recordText) {
    using platform::CheckIO;
    platform::TTextFile file;
    file.AssignFile(captureFileName);
    file.Reset();
    CheckIO(file);
    file.Append();
    CheckIO(file);
    file.Write(recordText);
    CheckIO(file);
    file.Writeln();
    CheckIO(file);
    file.CloseFile();
    CheckIO(file);
}

}  // namespace com
