#pragma once
// The decoder of the Linux window. A line that is well-formed UTF-8 shows as UTF-8, as the
// regional start and end lines may be; any other line shows byte by byte as Latin-1. Control
// bytes other than the tab show as the replacement character.

#include "transcript/decoder.h"

class TUtf8OrLatin1 : public ITextDecoder {
public:
    void AppendShown(std::string_view line, std::u16string& out) const override;
    size_t ShownLength(std::string_view line) const override;
};
