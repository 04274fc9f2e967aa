#pragma once
// A download with the real window, shown, as a user makes it: the port picked in the list,
// Open, then Start, and the window's own message loop until the end line.

#include <cstdint>
#include <string>
#include <vector>

struct WindowDownload {
    bool ended = false;  // with the end line, within the time allowed
    std::string why;     // when not
    double cpuMs = 0;    // the process's, from Start to the end line
    std::vector<int64_t> handlerStartUs, handlerEndUs;  // per chunk
};

// `display`: the "Display" box, which shows the records in the transcript.
WindowDownload DownloadWithTheWindow(const std::string& port, bool display, int timeoutMs);
