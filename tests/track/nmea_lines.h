#pragma once
// Captures for the track tests: sentences with their checksum worked out, and a moving track.

#include <cstdio>
#include <string>
#include <vector>

// "GPRMC,…" as "$GPRMC,…*hh".
inline std::string WithChecksum(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// Lines starting with '@' get '$' and their checksum; the rest stay as they are. Each line ends
// in CR LF, as record text does.
inline std::string Capture(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (!line.empty() && line[0] == '@' ? WithChecksum(line.substr(1)) : line) + "\r\n";
    }
    return text;
}
