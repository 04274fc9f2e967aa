#pragma once
// The records of a walk as a logger keeps them, for the simulator's --records.

#include <cstdio>
#include <string>

#include "track/nmea_lines.h"

// A walk of `fixes` fixes, GGA then RMC, across midnight, every 50th fix invalid (so 4 of 200),
// one record per sentence as a logger keeps them.
inline std::string NmeaRecords(int fixes) {
    std::string records;
    for (int i = 0; i < fixes; ++i) {
        const int second = (23 * 3600 + 59 * 60 + i) % 86400;
        char time[16], body[160];
        std::snprintf(time, sizeof time, "%02d%02d%02d", second / 3600, second / 60 % 60,
                      second % 60);
        const bool invalid = i % 50 == 25;
        std::snprintf(body, sizeof body,
                      "GNGGA,%s,3352.%04d,S,15112.%04d,E,%d,08,0.9,%d.0,M,-3.0,M,,", time, i, 2 * i,
                      invalid ? 0 : 1, 20 + i);
        records += WithChecksum(body) + "\n";
        std::snprintf(body, sizeof body, "GNRMC,%s,%c,3352.%04d,S,15112.%04d,E,3.0,45.0,%s,,", time,
                      invalid ? 'V' : 'A', i, 2 * i,
                      23 * 3600 + 59 * 60 + i < 86400 ? "311226" : "010127");
        records += WithChecksum(body) + "\n";
    }
    return records;
}
