#pragma once
// Text that has to wait for something written before it: kept in a temporary file, so memory
// stays the same however long it grows; in memory only when the system gives no temporary
// file or a write to it fails (from then on), so nothing is lost either way.

#include <cstdio>
#include <string>
#include <string_view>

namespace track {

class TSpool {
public:
    TSpool() : file_(std::tmpfile()) {}
    ~TSpool();
    TSpool(const TSpool&) = delete;
    TSpool& operator=(const TSpool&) = delete;

    void Append(std::string_view text);
    // Everything appended, in order, in pieces to `each(std::string_view)`; then empty again.
    template <typename Each>
    void Drain(Each&& each);

    bool InFile() const { return file_ != nullptr; }

private:
    // Reads the next piece of the file part into buffer; false at its end.
    bool ReadPiece(std::string& buffer);

    std::FILE* file_;
    long in_file_ = 0, read_ = 0;
    bool file_failed_ = false;
    std::string memory_;
};

template <typename Each>
void TSpool::Drain(Each&& each) {
    std::string buffer;
    if (file_ && in_file_ > 0 && std::fseek(file_, 0, SEEK_SET) == 0) {
        read_ = 0;
        while (ReadPiece(buffer)) {
            each(std::string_view(buffer));
        }
    }
    each(std::string_view(memory_));
    memory_.clear();
    in_file_ = 0;
    file_failed_ = false;
    if (file_) {
        std::fseek(file_, 0, SEEK_SET);
    }
}

}  // namespace track
