#pragma once
// The file steps of "SaveToFile" and "Save". Each raises EInOutError when a step fails.

#include <string>
#include <string_view>

// A capture file must end in ".TXT" in any case; otherwise ".TXT" is appended.
std::string WithTxtExtension(const std::string& path);

// Creates the file empty (an existing one is cut to nothing) and closes it.
void CreateEmptyTextFile(const std::string& path);

// Writes the transcript's bytes unchanged, then what Save closes them with (saved_text.h).
void SaveTranscriptFile(const std::string& path, std::string_view transcript);
