// The logger's stored track log and how it is cut into download blocks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "frame_codec.h"

namespace trelvik::sim {

// Most record bytes a data reply can carry and stay within kMaxReplyFrame.
inline constexpr std::size_t kMaxBlockBytes = kMaxReplyFrame - 16;
inline constexpr char kRecordSeparator = '|';

struct Block {
    Bytes bytes;          // records joined by '|'
    std::size_t records;  // records (or pieces of an over-long record) in this block
};

class TrackLog {
public:
    // Records are packed whole, as many as fit in blockBytes; one longer than
    // that is cut into blockBytes-sized pieces. Empty records are dropped.
    TrackLog(std::vector<std::string> records, std::size_t blockBytes);

    std::size_t recordCount() const { return records_.size(); }
    const std::vector<std::string>& records() const { return records_; }
    const std::vector<Block>& blocks() const { return blocks_; }
    std::size_t blockBytes() const { return blockBytes_; }
    // Record bytes a full download transfers.
    std::size_t storedBytes() const;
    void clear();

    // What the host's capture file holds after downloading every block.
    std::string expectedCapture() const;

private:
    std::vector<std::string> records_;
    std::vector<Block> blocks_;
    std::size_t blockBytes_;
};

// The host shows and saves each '|' as a line break.
std::string recordText(std::span<const std::uint8_t> recordBytes);

// One record per line; CR and LF are line ends, empty lines are skipped.
// Throws std::runtime_error when the file cannot be read.
std::vector<std::string> loadRecords(const std::string& path);

}  // namespace trelvik::sim
