#pragma once
// The download's progress: the figures, their one-line text, and the line on standard error
// that redraws in place.

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

struct TProgress {
    std::string port;
    uint64_t blocks = 0;
    uint64_t bytes = 0;  // as received from the port
    double seconds = 0;  // since "Start"
    std::string total;   // the logger's total, as the window shows it ("..." while asked)
};

// "COM1  42 blocks  86,016 bytes  3.6 kB/s  0:24  total 12345"
std::string ProgressText(const TProgress& progress);
// The same figures with how it ended: "... total 12345  done".
std::string SummaryText(const TProgress& progress, const std::string& outcome);

// One line on a terminal, redrawn in place: carriage return, the text cut to the width,
// then cleared to the end of the line.
class TProgressLine {
public:
    TProgressLine(std::FILE* stream, int columns, std::string clearToEnd);

    void Show(const std::string& text);    // only when the text changed
    void Hide();                           // an empty line, so other output can go there
    void Finish(const std::string& text);  // the last text, and a line end

private:
    std::string Fit(const std::string& text) const;
    void Draw(const std::string& text);

    std::FILE* stream_;
    int columns_;
    std::string clearToEnd_;
    std::string shown_;
    bool visible_ = false;
};

}  // namespace cli
