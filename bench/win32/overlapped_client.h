#pragma once
// The least a Win32 host can do, as the baseline: one thread, an overlapped read that the
// driver ends after 50 ms of quiet, then an overlapped write of the next request.

#include <cstdint>
#include <string>
#include <vector>

struct ClientDownload {
    bool ended = false;
    std::string why;
    double cpuMs = 0;
    std::vector<int64_t> writeStartUs, writeEndUs;  // each request's WriteFile, to its end
    std::vector<int64_t> readEndUs;                 // each read that ends a reply
    size_t writesAtOnce = 0;                        // requests the system took before returning
};

ClientDownload DownloadWithTheClient(const std::string& port, int timeoutMs);
