#pragma once
// The files written beside their names while a command runs, for a signal that has to end the
// program where the command cannot stop by itself (an open or a write that waits, a read of a
// terminal): each is then removed or kept and named, and no rename is half done.

#include <string>
#include <vector>

namespace cli {

enum class TAtSignal {
    Remove,  // made again by running the command again: an export's track files
    Keep,    // what came from the logger: kept, unless nothing was written to it
};

void AddPartial(const std::string& path, TAtSignal atSignal);
void DropPartial(const std::string& path);

// Holds back SettlePartials while a partial file is renamed into place, so that a signal sees
// the rename either not begun or done.
class TPartialsHeld {
public:
    TPartialsHeld();
    ~TPartialsHeld();
    TPartialsHeld(const TPartialsHeld&) = delete;
    TPartialsHeld& operator=(const TPartialsHeld&) = delete;
};

// For the end of the program by a signal: removes what is to be removed and gives the names
// kept. No partial file is renamed after it, from any thread, until the process ends.
std::vector<std::string> SettlePartials();

}  // namespace cli
