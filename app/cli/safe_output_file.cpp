/*
 * Chooses where an output file is written and puts the finished result in place of the old one.
 * The constructor settles `writePath_`: the name itself, or a new file beside the target. The
 * caller writes there, closes it, and then calls Commit, Discard or Keep. `created_` tells whether
 * a file beside is still registered as ours, and every way out that drops the registration depends
 * on it.
 */
#include "app/cli/safe_output_file.h"

#include "app/cli/file_steps.h"

namespace cli {

std::string TSafeOutputFile::SideName(const std::string& path, int n) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // The dot must lie inside the name: "a.b/out" gives "a.b/out.partial" and ".rc" gives
    // ".rc.partial". With `n` 2, "track.TXT" gives "track.partial-2.TXT".
    if (dot == std::string::npos || dot <= nameStart) {
        dot = path.size();  // no extension, or a name that only starts with a dot
    }
    std::string side = path.substr(0, dot) + ".partial";
    if (n > 1) {
        side += "-" + std::to_string(n);
    }
    return side + path.substr(dot);
}

TSafeOutputFile::TSafeOutputFile(std::string path, TPlacement placement, TAtSignal atSignal)
    : path_(std::move(path)), target_(path_), writePath_(path_) {
    const TFileKind kind = KindOfFile(path_);
    inPlace_ = kind == TFileKind::Other;
    if (inPlace_ || (kind == TFileKind::None && placement == TPlacement::BesideAnExistingFile)) {
        return;
    }
    // The side name is built from the file behind a link, so the rename stays in that file's
    // folder and the link itself survives.
    target_ = FileBehind(path_);
    const std::string like = kind == TFileKind::Regular ? target_ : std::string();
    // An earlier run's leftovers are someone's data: the next free name is taken, however
    // many there are, and never one that exists.
    for (int n = 1;; ++n) {
        const TCreated created = CreateNewFile(SideName(target_, n), like);
        if (created == TCreated::Created) {
            writePath_ = SideName(target_, n);
            created_ = true;
            AddPartial(writePath_, atSignal);
            return;
        }
        if (created == TCreated::Failed) {
            break;
        }
    }
    // No name could be made there: writing to the first free one fails, with its text.
    for (int n = 1;; ++n) {
        // `created_` stays false here, so nothing is later removed or dropped, while Beside() is
        // already true.
        if (KindOfFile(SideName(target_, n)) == TFileKind::None) {
            writePath_ = SideName(target_, n);
            return;
        }
    }
}

// Only the registration ends here. The file beside stays on the disk unless Discard removed it.
TSafeOutputFile::~TSafeOutputFile() {
    if (created_) {
        DropPartial(writePath_);
    }
}

std::optional<std::string> TSafeOutputFile::Commit() {
    // With nothing written beside, a device or pipe has nothing to flush and counts as done. A
    // missing file beside is an error, since there is nothing to rename.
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
    const TPartialsHeld held;
    // On failure `created_` and `writePath_` are unchanged, so the old file stands and Discard can
    // still remove the new one.
    if (auto error = RenameOver(writePath_, target_)) {
        return error;
    }
    DropPartial(writePath_);
    created_ = false;
    // Beside() is false from here on, so a later Discard cannot touch the finished file.
    writePath_ = path_;
    return std::nullopt;
}

void TSafeOutputFile::Keep() {
    if (created_) {
        DropPartial(writePath_);
        created_ = false;
    }
}

void TSafeOutputFile::Discard() {
    if (Beside() && created_) {
        const TPartialsHeld held;
        RemoveFile(writePath_);
        DropPartial(writePath_);
        created_ = false;
        writePath_ = path_;
    }
}

}  // namespace cli
