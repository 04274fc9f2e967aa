// The pieces of an NMEA 0183 sentence as a GPS receiver writes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelvik::sim {

// XOR of every byte of the body: the bytes between '$' and '*'.
std::uint8_t nmeaChecksum(std::string_view body);

// "$", the body, "*" and its checksum as two upper-case hex digits.
std::string nmeaSentence(std::string_view body);

// "ddmm.mmmm,N" and "dddmm.mmmm,E": degrees and minutes to a ten-thousandth.
std::string nmeaLatitude(double degrees);
std::string nmeaLongitude(double degrees);

// "hhmmss.000" and "ddmmyy", UTC.
std::string nmeaTime(std::chrono::sys_seconds t);
std::string nmeaDate(std::chrono::sys_seconds t);

}  // namespace trelvik::sim
