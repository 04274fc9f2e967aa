#pragma once
// The transcript's bytes, exactly as added with a CR LF after each addition, and an index of the
// lines they show. Positions count UTF-16 units of the shown text: every line as the decoder
// shows it, each followed by '\n'. That is what a selection, the clipboard and a screen reader
// see; the bytes stay what "Save" writes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/decoder.h"
#include "transcript/sparse_sum.h"

class TTranscriptText {
public:
    // The decoder must outlive the text.
    explicit TTranscriptText(const ITextDecoder& decoder) : decoder_(decoder) {}

    // Costs what `line` costs: no measuring, no copy of what was there.
    void Add(std::string_view line);
    void Clear();

    const std::string& Bytes() const { return bytes_; }
    size_t LineCount() const { return starts_.size() - 1; }
    std::string_view Line(size_t index) const;
    std::u16string ShownLine(size_t index) const;

    // Where line `index` starts in the shown text; LineCount() gives one past the last '\n'.
    size_t LineStart(size_t index) const { return starts_[index] - index - folded_.Before(index); }
    size_t LineLength(size_t index) const { return LineStart(index + 1) - LineStart(index) - 1; }
    size_t LineEnd(size_t index) const { return LineStart(index) + LineLength(index); }
    size_t Length() const { return LineStart(LineCount()); }
    // The line that holds `position`; the '\n' after a line belongs to it.
    size_t LineAt(size_t position) const;
    // The shown text from `from` to `to`, lines ended by '\n'.
    std::u16string Shown(size_t from, size_t to) const;

private:
    const ITextDecoder& decoder_;
    std::string bytes_;
    // Byte offset where each shown line starts, plus one past the last line's CR LF.
    std::vector<size_t> starts_{0};
    // Per line, how many fewer UTF-16 units than bytes it shows, less the CR LF's one.
    TSparseSum folded_;
};
