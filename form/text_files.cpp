/*
 * Writes the capture and transcript files, with CheckIO raising a failed step as an exception.
 */
#include "form/text_files.h"

#include <cctype>

#include "platform/text_file.h"
#include "transcript/saved_text.h"

using platform::CheckIO;
using platform::TTextFile;

std::string WithTxtExtension(const std::string& path) {
    // toupper takes only unsigned char values or EOF, so a negative char must be cast first.
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    const size_t n = path.size();
    // The length test keeps the indexes in range. "a.txt" returns unchanged; "a.log" becomes
    // "a.log.TXT".
    if (n >= 4 && path[n - 4] == '.' && upper(path[n - 3]) == 'T' && upper(path[n - 2]) == 'X' &&
        upper(path[n - 1]) == 'T') {
        return path;
    }
    return path + ".TXT";
}

void CreateEmptyTextFile(const std::string& path) {
    TTextFile file;
    file.AssignFile(path);
    file.Rewrite();
    CheckIO(file);
    file.CloseFile();
    CheckIO(file);
}

void SaveTranscriptFile(const std::string& path, std::string_view transcript) {
    TTextFile file;
    file.AssignFile(path);
    file.Rewrite();
    CheckIO(file);
    file.Write(transcript);
    file.Write(SavedTextEnd());
    CheckIO(file);
    file.CloseFile();
    CheckIO(file);
}
