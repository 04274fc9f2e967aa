#include "track/spool.h"

#include <algorithm>

namespace track {

TSpool::~TSpool() {
    if (file_) {
        std::fclose(file_);
    }
}

void TSpool::Append(std::string_view text) {
    if (file_ && !file_failed_ && memory_.empty()) {
        // A short write leaves its bytes past in_file_, where the next write or the reading
        // back does not look.
        if (std::fseek(file_, in_file_, SEEK_SET) == 0 &&
            std::fwrite(text.data(), 1, text.size(), file_) == text.size()) {
            in_file_ += static_cast<long>(text.size());
            return;
        }
        file_failed_ = true;
    }
    memory_ += text;
}

bool TSpool::ReadPiece(std::string& buffer) {
    constexpr long kPiece = 64 * 1024;
    const long want = std::min(kPiece, in_file_ - read_);
    if (want <= 0) {
        return false;
    }
    buffer.resize(static_cast<size_t>(want));
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file_);
    buffer.resize(got);
    read_ += static_cast<long>(got);
    return got > 0;
}

}  // namespace track
