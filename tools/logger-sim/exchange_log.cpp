/*
 * Formats one frame as a line of text and writes it to a file. Writing before a successful open
 * does nothing, so callers can log unconditionally and just leave the file unopened when no log is
 * wanted.
 */
#include "exchange_log.h"

#include <stdexcept>

namespace trelvik::sim {

std::string formatLogLine(std::int64_t tFirst, std::int64_t tLast, std::string_view who,
                          std::span<const std::uint8_t> bytes, std::string_view note) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line = std::to_string(tFirst) + ' ' + std::to_string(tLast) + ' ';
    line += who;
    // Each byte takes three characters, a space and two hex digits; the 4 covers " # " and the
    // newline.
    line.reserve(line.size() + bytes.size() * 3 + note.size() + 4);
    for (std::uint8_t b : bytes) {
        line += ' ';
        line += kHex[b >> 4];
        line += kHex[b & 0x0F];
    }
    if (!note.empty()) {
        line += " # ";
        line += note;
    }
    line += '\n';
    return line;
}

ExchangeLog::~ExchangeLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void ExchangeLog::open(const std::string& path) {
    // Mode "w" empties a file that already exists, so each run starts a new log.
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
}

void ExchangeLog::write(std::int64_t tFirst, std::int64_t tLast, std::string_view who,
                        std::span<const std::uint8_t> bytes, std::string_view note) {
    if (file_ == nullptr) {
        return;
    }
    const std::string line = formatLogLine(tFirst, tLast, who, bytes, note);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace trelvik::sim
