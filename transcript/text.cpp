/*
 * Stores the bytes once and indexes them by line, decoding afresh when shown text is asked for.
 * Add extends bytes_, starts_ and folded_ together, and the position arithmetic relies on the
 * three agreeing. Text is only appended, so line numbers and positions hold until Clear.
 */
#include "transcript/text.h"

#include <algorithm>

#include "transcript/line_search.h"
#include "transcript/saved_text.h"

void TTranscriptText::Add(std::string_view line) {
    const size_t from = bytes_.size();
    AppendSavedLine(bytes_, line);
    // Every CR LF in what was added ends one shown line; none can straddle the join.
    for (size_t at = bytes_.find("\r\n", from); at != std::string::npos;
         at = bytes_.find("\r\n", at + 2)) {
        const size_t index = LineCount();
        const std::string_view shown =
            std::string_view(bytes_).substr(starts_.back(), at - starts_.back());
        // A line of 5 bytes shown as 4 units appends 1. The count is unsigned, so a decoder must
        // not show more units than bytes.
        folded_.Append(index, shown.size() - decoder_.ShownLength(shown));
        starts_.push_back(at + 2);
    }
}

void TTranscriptText::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    // The one zero left is the start of the next line and makes LineCount() 0.
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    folded_.Clear();
}

std::string_view TTranscriptText::Line(size_t index) const {
    // `index` must be below LineCount(). The view points into bytes_, so the next Add or Clear may
    // invalidate it.
    const size_t begin = starts_[index];
    const size_t end = starts_[index + 1] - 2;  // without its CR LF
    return std::string_view(bytes_).substr(begin, end - begin);
}

std::u16string TTranscriptText::ShownLine(size_t index) const {
    std::u16string shown;
    shown.reserve(Line(index).size());
    decoder_.AppendShown(Line(index), shown);
    return shown;
}

size_t TTranscriptText::LineAt(size_t position) const {
    return LineHolding(position, LineCount(), [this](size_t line) { return LineStart(line); });
}

std::u16string TTranscriptText::Shown(size_t from, size_t to) const {
    to = std::min(to, Length());
    std::u16string text;
    if (from >= to) {
        return text;
    }
    text.reserve(to - from);
    std::u16string shown;
    for (size_t line = LineAt(from); line < LineCount() && LineStart(line) < to; ++line) {
        const size_t start = LineStart(line);
        shown.clear();
        decoder_.AppendShown(Line(line), shown);
        shown += u'\n';
        // With "ab" and "cd", Shown(1, 4) takes [1, 3) of "ab\n", then [0, 1) of "cd\n".
        const size_t begin = from > start ? from - start : 0;
        const size_t end = std::min(to - start, shown.size());
        text.append(shown, begin, end - begin);
    }
    return text;
}
