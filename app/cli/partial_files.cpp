/*
 * Keeps a process-wide list of partial files, each with what a signal should do to it. One mutex
 * guards the list, and holding it also delays SettlePartials during a rename.
 */
#include "app/cli/partial_files.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "app/cli/file_steps.h"

namespace cli {

namespace {

// Recursive, so a thread inside TPartialsHeld can still call AddPartial or DropPartial without
// blocking itself.
std::recursive_mutex& PartialsMutex() {
    static auto* const mutex = new std::recursive_mutex;  // the signal thread may outlive main
    return *mutex;
}

std::map<std::string, TAtSignal>& Partials() {
    static auto* const partials = new std::map<std::string, TAtSignal>;
    return *partials;
}

}  // namespace

void AddPartial(const std::string& path, TAtSignal atSignal) {
    std::lock_guard lock(PartialsMutex());
    Partials()[path] = atSignal;
}

void DropPartial(const std::string& path) {
    std::lock_guard lock(PartialsMutex());
    Partials().erase(path);
}

TPartialsHeld::TPartialsHeld() {
    PartialsMutex().lock();
}

TPartialsHeld::~TPartialsHeld() {
    PartialsMutex().unlock();
}

std::vector<std::string> SettlePartials() {
    PartialsMutex().lock();  // never given back: the process ends holding it
    std::vector<std::string> kept;
    for (const auto& [path, atSignal] : Partials()) {
        std::error_code error;
        // As char8_t the bytes are taken as UTF-8, whatever the system's narrow encoding.
        const std::u8string name(path.begin(), path.end());
        const auto size = std::filesystem::file_size(std::filesystem::path(name), error);
        // A Keep file that is empty, or whose size cannot be read, is removed like the rest.
        if (atSignal == TAtSignal::Keep && !error && size > 0) {
            kept.push_back(path);
        } else {
            RemoveFile(path);
        }
    }
    Partials().clear();
    return kept;
}

}  // namespace cli
