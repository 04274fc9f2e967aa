#pragma once
// The shapes of track records a download is measured with: records that fit in one row of the
// transcript, records of 60 to 80 characters that wrap in it, and one 2,000-byte line per
// block. Each shape gives the simulator its records and the transcript a block as a download
// adds it, to grow the transcript with.

#include <fstream>
#include <string>
#include <vector>

enum class TRecordShape { Fitting, Wide, LongLine };

struct TShapeOptions {
    const char* name;   // on the command line
    const char* label;  // in the table
};

inline TShapeOptions ShapeOptions(TRecordShape shape) {
    switch (shape) {
        case TRecordShape::Fitting:
            return {"fitting", "records that fit in a row"};
        case TRecordShape::Wide:
            return {"wide", "records of 60 to 80 characters"};
        case TRecordShape::LongLine:
            return {"long", "one 2,000-byte line per block"};
    }
    return {"", ""};
}

// An NMEA sentence cut or stretched to `length` characters, as a logger of such sentences
// stores them.
inline std::string WideRecord(int index, size_t length) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", 8 + index / 3600 % 12, index / 60 % 60,
                  index % 60);
    std::string record =
        std::string("$GPRMC,") + time + ",A,5222.21264,N,00453.71028,E,5.3,54.7,161226,,,A*6A";
    while (record.size() < length) {
        record += ",0.9";
    }
    record.resize(length);
    return record;
}

inline size_t WideLength(int index) {
    return 60 + static_cast<size_t>(index * 7 % 21);  // 60 to 80
}

// Records for about `blocks` blocks of 2,000 bytes; empty for the simulator's own records.
inline std::vector<std::string> ShapeRecords(TRecordShape shape, int blocks) {
    std::vector<std::string> records;
    if (shape == TRecordShape::Wide) {
        for (int i = 0, bytes = 0; bytes < blocks * 2000; ++i) {
            records.push_back(WideRecord(i, WideLength(i)));
            bytes += static_cast<int>(records.back().size()) + 1;
        }
    } else if (shape == TRecordShape::LongLine) {
        for (int i = 0; i < blocks; ++i) {
            std::string line;
            for (int j = 0; line.size() < 2000; ++j) {
                line += WideRecord(i * 40 + j, 70) + ' ';
            }
            line.resize(2000);
            records.push_back(line);
        }
    }
    return records;
}

// The simulator's options for the shape, with its records written to `recordsFile`.
inline std::vector<std::string> ShapeSimArgs(TRecordShape shape, const std::string& recordsFile) {
    constexpr int kBlocks = 200;
    if (shape == TRecordShape::Fitting) {  // 36 generated records of about 55 bytes a block
        return {"--generate", "7150", "--records-shape", "csv", "--block-bytes", "2000"};
    }
    std::ofstream out(recordsFile, std::ios::binary);
    for (const std::string& record : ShapeRecords(shape, kBlocks)) {
        out << record << '\n';
    }
    return {"--records", recordsFile, "--block-bytes", "2000"};
}

// One block's record text as the download adds it to the transcript.
inline std::string ShapeBlockText(TRecordShape shape) {
    std::string block;
    if (shape == TRecordShape::Fitting) {
        for (int r = 0; block.size() < 2000; ++r) {
            block += "2026-12-16,08:15:" + std::to_string(10 + r % 50) +
                     ",N52.37021,E004.89517,12.4m,5.3km/h\r\n";
        }
        return block;
    }
    const std::vector<std::string> records = ShapeRecords(shape, 1);
    for (size_t i = 0; i < records.size(); ++i) {
        block += (i > 0 ? "\r\n" : "") + records[i];
    }
    return block;
}
