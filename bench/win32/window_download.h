#pragma once
// A download with the real window, shown, as a user makes it: the port picked in the list,
// Open, then Start, and the window's own message loop until the end line.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct WindowDownload {
    bool ended = false;  // with the end line, within the time allowed
    std::string why;     // when not
    double cpuMs = 0;    // the process's, from Start to the end line
    std::vector<int64_t> handlerStartUs, handlerEndUs;  // per chunk
    // Per chunk, the serial component's own stamps, in the same microseconds: the reader has
    // it, the post has returned, the UI thread takes it, the handler's write has returned.
    // 0 where a step was not stamped.
    std::vector<std::array<int64_t, 4>> componentUs;
};

// `display`: the "Display" box, which shows the records in the transcript.
WindowDownload DownloadWithTheWindow(const std::string& port, bool display, int timeoutMs);
