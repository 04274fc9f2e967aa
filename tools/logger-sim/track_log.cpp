/*
 * Packs track records into download blocks and works out the text a host should end up with. The
 * constructor does the packing once, and clear() empties records and blocks together so that they
 * stay in step. expectedCapture() passes each block through recordText(), while loadRecords()
 * splits a text file into records a log can be built from.
 */
#include "track_log.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace trelvik::sim {

TrackLog::TrackLog(std::vector<std::string> records, std::size_t blockBytes)
    : blockBytes_(blockBytes) {
    if (blockBytes == 0 || blockBytes > kMaxBlockBytes) {
        throw std::invalid_argument("block size out of range");
    }
    for (auto& r : records) {
        if (!r.empty()) {
            records_.push_back(std::move(r));
        }
    }
    Block cur{{}, 0};
    // Adds one item to the open block, closing that block first when a separator and the item
    // would not both fit. With blockBytes 10, "abcd" and "efghi" take 4 + 1 + 5 = 10 and share a
    // block; "xy" would need 13 and starts the next.
    auto place = [&](std::string_view item) {
        const std::size_t need =
            cur.bytes.empty() ? item.size() : cur.bytes.size() + 1 + item.size();
        if (need > blockBytes && !cur.bytes.empty()) {
            blocks_.push_back(std::move(cur));
            cur = Block{{}, 0};
        }
        if (!cur.bytes.empty()) {
            cur.bytes.push_back(static_cast<std::uint8_t>(kRecordSeparator));
        }
        cur.bytes.insert(cur.bytes.end(), item.begin(), item.end());
        ++cur.records;
    };
    for (const auto& r : records_) {
        std::string_view rest = r;
        // Stops at exactly blockBytes, so rest is never empty afterwards. A short last piece can
        // share its block with the records that follow.
        while (rest.size() > blockBytes) {
            place(rest.substr(0, blockBytes));
            rest.remove_prefix(blockBytes);
        }
        place(rest);
    }
    if (!cur.bytes.empty()) {
        blocks_.push_back(std::move(cur));
    }
}

std::size_t TrackLog::storedBytes() const {
    std::size_t n = 0;
    for (const auto& b : blocks_) {
        n += b.bytes.size();
    }
    return n;
}

void TrackLog::clear() {
    records_.clear();
    blocks_.clear();
}

std::string TrackLog::expectedCapture() const {
    std::string out;
    // Each block ends in a line break too, so a record cut across blocks reads as several lines.
    for (const auto& b : blocks_) {
        out += recordText(b.bytes);
        out += "\r\n";
    }
    return out;
}

std::string recordText(std::span<const std::uint8_t> recordBytes) {
    std::string text;
    text.reserve(recordBytes.size() + recordBytes.size() / 32);
    for (std::uint8_t b : recordBytes) {
        if (b == static_cast<std::uint8_t>(kRecordSeparator)) {
            text += "\r\n";
        } else {
            text += static_cast<char>(b);
        }
    }
    return text;
}

std::vector<std::string> loadRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> records;
    std::string cur;
    for (char c : all) {
        // In a CR LF pair the LF finds cur already empty, so the pair ends one record.
        if (c == '\r' || c == '\n') {
            if (!cur.empty()) {
                records.push_back(std::move(cur));
                cur.clear();
            }
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        records.push_back(std::move(cur));
    }
    return records;
}

}  // namespace trelvik::sim
