#pragma once
// An X server of the benchmark's own (Xvfb), for the real window on a real display; gone with
// the object.

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "support/wait.h"

class PrivateXServer {
public:
    PrivateXServer() {
        const std::string displayFile = dir_ / "display";
        const std::string start = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" +
                                  displayFile + " 2>/dev/null & echo $! > " + dir_ / "xvfb.pid";
        if (std::system("command -v Xvfb >/dev/null") != 0 || std::system(start.c_str()) != 0) {
            return;
        }
        if (WaitFor([&] { return ReadFile(displayFile).find('\n') != std::string::npos; }, 5000)) {
            display_ = ":" + ReadFile(displayFile).substr(0, ReadFile(displayFile).find('\n'));
        }
    }
    ~PrivateXServer() {
        std::system(("kill $(cat " + dir_ / "xvfb.pid" + ") 2>/dev/null").c_str());
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":n", or empty when the server did not start.
    const std::string& Display() const { return display_; }

private:
    TempDir dir_;
    std::string display_;
};
