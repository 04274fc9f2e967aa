#include "app/cli/safe_output_file.h"

#include "app/cli/file_steps.h"

namespace cli {

namespace {

// Tries a few names: an earlier run's leftovers are kept, not overwritten.
constexpr int kSideNameTries = 100;

}  // namespace

std::string TSafeOutputFile::SideName(const std::string& path, int n) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) {
        dot = path.size();  // no extension, or a name that only starts with a dot
    }
    std::string side = path.substr(0, dot) + ".partial";
    if (n > 1) {
        side += "-" + std::to_string(n);
    }
    return side + path.substr(dot);
}

TSafeOutputFile::TSafeOutputFile(std::string path, TPlacement placement)
    : path_(std::move(path)), target_(path_), writePath_(path_) {
    const TFileKind kind = KindOfFile(path_);
    if (kind == TFileKind::Other ||
        (kind == TFileKind::None && placement == TPlacement::BesideAnExistingFile)) {
        return;
    }
    if (kind == TFileKind::Regular) {
        target_ = FileBehind(path_);
    }
    for (int n = 1; n <= kSideNameTries; ++n) {
        if (CreateNewFile(SideName(target_, n))) {
            writePath_ = SideName(target_, n);
            created_ = true;
            return;
        }
    }
    // No name could be made there: the first one fails again when written, with its text.
    writePath_ = SideName(target_, 1);
}

std::optional<std::string> TSafeOutputFile::Commit() {
    if (KindOfFile(writePath_) != TFileKind::Regular) {
        return Beside() ? std::optional<std::string>("the file written beside is gone")
                        : std::nullopt;
    }
    if (auto error = FlushFileToDisk(writePath_)) {
        return error;
    }
    if (!Beside()) {
        return std::nullopt;
    }
    if (auto error = RenameOver(writePath_, target_)) {
        return error;
    }
    writePath_ = path_;
    return std::nullopt;
}

void TSafeOutputFile::Discard() {
    if (Beside() && created_) {
        RemoveFile(writePath_);
        writePath_ = path_;
    }
}

}  // namespace cli
