// A line per frame on the link, for tests and timing scripts:
//   <t_first_us> <t_last_us> <HOST|SIM|JUNK> <hex bytes> [# note]
// Times are CLOCK_MONOTONIC microseconds of the first and last byte as read
// (HOST, JUNK) or written (SIM).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace trelvik::sim {

std::string formatLogLine(std::int64_t tFirst, std::int64_t tLast, std::string_view who,
                          std::span<const std::uint8_t> bytes, std::string_view note);

class ExchangeLog {
public:
    ExchangeLog() = default;
    ExchangeLog(const ExchangeLog&) = delete;
    ExchangeLog& operator=(const ExchangeLog&) = delete;
    ~ExchangeLog();

    // Throws std::runtime_error when the file cannot be created.
    void open(const std::string& path);
    // Flushed at once, so a reader never waits for a buffer to fill.
    void write(std::int64_t tFirst, std::int64_t tLast, std::string_view who,
               std::span<const std::uint8_t> bytes, std::string_view note);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace trelvik::sim
