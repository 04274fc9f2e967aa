/*
 * Checks the named files before a command opens them, and gives back the first problem found or
 * nothing. Whether a name can be replaced at all is asked of KindOfFile, and the clash and disk
 * checks share that answer.
 */
#include "app/cli/output_targets.h"

#include "app/cli/file_steps.h"
#include "platform/error_box.h"
#include "platform/exceptions.h"

namespace cli {

namespace {

// A file that one name can replace or create.
bool Replaceable(const std::string& path) {
    // A name with no file yet counts too, since the command can create it.
    return KindOfFile(path) != TFileKind::Other;
}

std::string Named(const TNamedTarget& target) {
    return target.option + " " + target.given;
}

}  // namespace

std::optional<std::string> OneFileTwice(const std::vector<TNamedTarget>& outputs,
                                        const std::vector<TNamedTarget>& inputs) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!Replaceable(outputs[i].path)) {
            continue;
        }
        auto clash = [&](const TNamedTarget& other) -> std::optional<std::string> {
            // Equal names clash without asking the system; SameFile then catches different names
            // for one file.
            if (outputs[i].path == other.path || SameFile(outputs[i].path, other.path)) {
                return Named(other) + " and " + Named(outputs[i]) +
                       " name one file; give each its own";
            }
            return std::nullopt;
        };
        for (const TNamedTarget& input : inputs) {
            if (auto why = clash(input)) {
                return why;
            }
        }
        // Looks only at earlier outputs, so each pair is compared once: the third output meets the
        // first and second, and the message names the earlier one first.
        for (size_t j = 0; j < i; ++j) {
            if (auto why = clash(outputs[j])) {
                return why;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadOnlyTarget(const std::vector<TNamedTarget>& outputs) {
    for (const TNamedTarget& target : outputs) {
        if (!MayReplace(target.path)) {
            return Named(target) + ": " + platform::ErrorBoxText(platform::EInOutError(5).what());
        }
    }
    return std::nullopt;
}

std::optional<TNamedTarget> NotOnDisk(const std::vector<TNamedTarget>& outputs) {
    for (const TNamedTarget& target : outputs) {
        if (!Replaceable(target.path)) {
            return target;
        }
    }
    return std::nullopt;
}

}  // namespace cli
