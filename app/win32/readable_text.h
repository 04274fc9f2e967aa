#pragma once
// How the transcript's bytes look in the Windows window. CR LF breaks the line. Other bytes show
// as the ANSI code page shows them, as the regional start and end lines are written in it and as
// the system's own 8-bit text boxes would show the records. Control characters other than the
// tab (C0, DEL and C1, lone CR and LF among them) show as the replacement character.

#include <string>
#include <string_view>

#include "transcript/decoder.h"
#include "transcript/reader_text.h"

// The transcript model's decoder, line by line.
class TAnsiDecoder : public ITextDecoder {
public:
    void AppendShown(std::string_view line, std::u16string& out) const override;
    size_t ShownLength(std::string_view line) const override;
};

// Every line as shown, each ended by CR LF, as WM_GETTEXT gives it.
std::wstring ReadableText(std::string_view bytes);

// The transcript as screen readers read it here: lines ended by CR LF, as WM_GETTEXT gives them.
inline TReaderText ReaderText(const TTranscript& model) {
    return TReaderText(model, TLineEnd::CrLf);
}
