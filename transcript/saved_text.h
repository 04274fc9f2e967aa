#pragma once
// What "Save" writes of a transcript, written once for the window's memo, its Save and the
// terminal's transcript: each line as added followed by CR LF, then one CR LF more after the
// last. A writer that streams lines as they come uses the same two pieces.

#include <string>
#include <string_view>

// Appends `line` as the transcript keeps it: its bytes unchanged, then CR LF.
void AppendSavedLine(std::string& bytes, std::string_view line);

// What Save writes after the last line's own CR LF.
std::string_view SavedTextEnd();
