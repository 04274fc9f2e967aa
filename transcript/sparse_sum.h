#pragma once
// A count per line that is zero for nearly every line (extra rows of a wrapped line, bytes that
// UTF-8 folds into fewer characters), summed up to any line in O(log n). Memory goes only to the
// lines where the count is not zero, so a transcript of plain records pays nothing for it.

#include <algorithm>
#include <cstddef>
#include <vector>

class TSparseSum {
public:
    // Lines are appended in increasing order.
    void Append(size_t line, size_t count) {
        if (count == 0) {
            return;
        }
        total_ += count;
        marks_.push_back({line, total_});
    }
    // The sum over the lines before `line`.
    size_t Before(size_t line) const {
        const auto after = std::lower_bound(marks_.begin(), marks_.end(), line,
                                            [](const Mark& m, size_t l) { return m.line < l; });
        return after == marks_.begin() ? 0 : std::prev(after)->sumThrough;
    }
    size_t Total() const { return total_; }
    void Clear() {
        marks_.clear();
        marks_.shrink_to_fit();
        total_ = 0;
    }

private:
    struct Mark {
        size_t line;
        size_t sumThrough;
    };
    std::vector<Mark> marks_;
    size_t total_ = 0;
};
