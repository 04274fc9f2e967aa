/*
 * Explains why a serial device could not be opened, in two steps: the facts are gathered from its
 * node, the kernel's lock list and the descriptors of other processes, and the words are then
 * chosen from those facts alone. The gathering stops at the first fact that settles the matter.
 * The words are tried in the same order: missing, not permitted, held.
 */
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli/posix/device_facts.h"
#include "platform/posix/held_lock.h"

namespace cli {

namespace fs = std::filesystem;

std::string OpenFailureText(const TDeviceFacts& facts) {
    if (!facts.exists) {
        return "no such device";
    }
    if (facts.accessDenied) {
        return "permission denied: add yourself to the group " +
               (facts.group.empty() ? std::string("dialout") : facts.group);
    }
    // Only a positive pid is worth naming; a holder of 0 or below falls through to the sentence
    // without a number.
    if (facts.holder && *facts.holder > 0) {
        return "held by another program (pid " + std::to_string(*facts.holder) + ")";
    }
    if (facts.held || facts.holder) {
        return "held by another program";
    }
    return {};
}

namespace {

// A process other than this one with the device open, found by its descriptors.
std::optional<long> ProcessWithOpen(const fs::path& device, const std::string& procFolder) {
    const long self = static_cast<long>(::getpid());
    std::error_code ec;
    for (const auto& process : fs::directory_iterator(procFolder, ec)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const long pid = std::stol(name);
        if (pid == self) {
            continue;
        }
        // The descriptors of another user's process usually cannot be listed: the loop then has no
        // entries and that process is passed over.
        std::error_code fdError;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError) == device && !linkError) {
                return pid;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

TDeviceFacts LearnDeviceFacts(const std::string& path, const std::string& procFolder) {
    TDeviceFacts facts;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return facts;
    }
    facts.exists = true;
    // Only EACCES counts as a refusal; another failure goes on to the search for a holder.
    if (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
        facts.accessDenied = true;
        if (const group* g = ::getgrgid(st.st_gid)) {
            facts.group = g->gr_name;
        }
        return facts;
    }
    std::ifstream file(procFolder + "/locks");
    std::ostringstream locks;
    locks << file.rdbuf();
    facts.holder = platform::LockHolder(locks.str(), st.st_dev, st.st_ino);
    if (!facts.holder) {
        std::error_code ec;
        // The links under fd show resolved paths, so a by-id or COM link has to be followed first
        // or nothing would match.
        const fs::path device = fs::canonical(path, ec);
        if (!ec) {
            facts.holder = ProcessWithOpen(device, procFolder);
        }
    }
    facts.held = facts.holder.has_value();
    return facts;
}

}  // namespace cli
