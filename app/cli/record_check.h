#pragma once
// The NMEA sentences of a download, each checked as it came: the frames' own check bytes are
// not verified, so a sentence's checksum is the only sign that a byte changed on the line.

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class TRecordCheck {
public:
    // Record text as the capture file gets it, in any pieces; lines end in LF.
    void Feed(std::string_view bytes);
    // Ends the last line.
    void Finish();
    // Sentences with a wrong checksum, and ones cut short (no checksum at their end, or a
    // byte no sentence holds).
    uint64_t Damaged() const { return badChecksum_ + cut_; }
    // "2 NMEA sentences of the download failed their checksum and 1 was cut"; "" when none.
    std::string Describe() const;

private:
    void Line(std::string_view line);
    std::string line_;
    bool tooLong_ = false;
    uint64_t badChecksum_ = 0;
    uint64_t cut_ = 0;
};

}  // namespace cli
