#pragma once
// A download with a screen reader listening: the benchmark runs itself again in a private
// session bus, on a private X server with Qt's AT-SPI bridge on, beside a listener registered
// for text insertions, so that every event is really delivered. The child writes its rows to a
// file, one "figure<TAB>value<TAB>target" a line, and the parent adds them to its table.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "private_x_server.h"
#include "support/temp_dir.h"

// The child's command line option; its arguments are the rows file, the listener's total, the
// record shape's name and, when measured, the minimal client's median and p99 in ms.
constexpr const char* kScreenReaderChild = "--screen-reader-child";

// Runs the child to its end; false when it could not be started. Its output goes to `log`.
inline bool RunScreenReaderChild(const std::string& rowsFile, const std::string& listenerTotal,
                                 const std::string& shape, const std::string& minimalFigures,
                                 const std::string& log, const TempDir& dir) {
    PrivateXServer x;
    if (x.Display().empty()) {
        return false;
    }
    // The bus keeps its socket in XDG_RUNTIME_DIR: one of this run's own.
    const std::string runtime = dir / "runtime";
    std::system(("mkdir -m 700 -p " + runtime).c_str());
    const std::string command =
        "env DISPLAY=" + x.Display() + " XDG_RUNTIME_DIR=" + runtime +
        " QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- sh -c '"
        "/usr/bin/python3 " TRELVIK_LISTENER_PATH " " +
        listenerTotal + " & listener=$!; " +
        std::filesystem::read_symlink("/proc/self/exe").string() + " " + kScreenReaderChild + " " +
        rowsFile + " " + listenerTotal + " " + shape + " " + minimalFigures +
        "; status=$?; kill $listener; exit $status' >" + log + " 2>&1";
    return std::system(command.c_str()) != -1;
}

// In the child, before the application starts: the listener has registered.
inline bool ListenerRegistered(const std::string& listenerTotal) {
    for (int waited = 0; waited < 30000; waited += 20) {
        if (std::filesystem::exists(listenerTotal)) {
            return true;
        }
        usleep(20000);
    }
    return false;
}
