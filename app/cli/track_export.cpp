/*
 * Turns capture record bytes into as many as four track files and says how that went. Begin opens
 * a file beside each named target, Feed passes bytes to the track builder, and the builder's
 * fan-out drives the figures and one writer per file. Each writer puts its text out through its
 * TFile, which hashes the bytes on their way to disk. Call Begin, then Feed any number of times,
 * then either Finish or KeepBeside. The first failure in a file is stored there and turns its
 * later steps into no-ops.
 */
#include "app/cli/track_export.h"

#include <filesystem>
#include <fstream>

#include "app/cli/file_steps.h"
#include "app/cli/safe_output_file.h"
#include "platform/error_box.h"
#include "platform/exceptions.h"
#include "platform/text_file.h"

namespace cli {

namespace fs = std::filesystem;

void TContentCheck::Add(std::string_view bytes) {
    for (const char c : bytes) {
        // Without the cast, a byte above 0x7F could sign-extend where char is signed and flip the
        // upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    size += bytes.size();
}

std::ifstream OpenForReading(const std::string& path) {
    const std::u8string name(path.begin(), path.end());
    // Binary mode keeps line ends untranslated, so size and hash cover the bytes as they are on
    // disk.
    return std::ifstream(fs::path(name), std::ios::binary);
}

std::optional<TContentCheck> CheckOfFile(const std::string& path) {
    std::ifstream in = OpenForReading(path);
    if (!in) {
        return std::nullopt;
    }
    TContentCheck check;
    std::vector<char> buffer(1 << 16);
    // The last, short read sets the fail state but its bytes still count through gcount(): a file
    // of 70000 bytes is added as 65536 and then 4464.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        check.Add(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
    }
    // Reaching the end sets the fail bit as well, so only bad() tells a read error from a normal
    // end.
    if (in.bad()) {
        return std::nullopt;
    }
    return check;
}

// Only the last extension goes: "logs/day.1.txt" gives "day.1".
std::string TrackNameOf(const std::string& capturePath) {
    const std::u8string name(capturePath.begin(), capturePath.end());
    const std::u8string stem = fs::path(name).stem().u8string();
    return std::string(stem.begin(), stem.end());
}

// One target: the file beside its name while it is written (with the window's file steps, so
// names and failures read as the window's), and the check of what went in.
struct TTrackExport::TFile : track::ITextOutput {
    TFile(const std::string& path, TAtSignal atSignal)
        : safe(path, TSafeOutputFile::TPlacement::AlwaysBeside, atSignal) {}
    TSafeOutputFile safe;
    platform::TTextFile text;
    // `open` tells the destructor that the text file still needs closing, `committed` that the
    // file must not be discarded.
    bool open = false, committed = false;
    TContentCheck written;
    std::optional<std::string> error;
    std::unique_ptr<track::ITrackSink> writer;

    // Runs a step unless an earlier one failed, and keeps an exception as text, so the first
    // failure is the one reported.
    template <typename Step>
    void Guarded(Step&& step) {
        if (error) {
            return;
        }
        try {
            step();
        } catch (const std::exception& failure) {
            error = safe.Path() + ": " + platform::ErrorBoxText(failure.what());
        }
    }
    void Write(std::string_view bytes) override {
        written.Add(bytes);
        Guarded([&] {
            text.Write(bytes);
            platform::CheckIO(text);
        });
    }
    ~TFile() override {
        // Closed before it is discarded; the result is read and dropped, as a destructor has
        // nobody to report to.
        if (open) {
            text.CloseFile();
            text.IOResult();
        }
        if (!committed) {
            safe.Discard();
        }
    }
};

TTrackExport::TTrackExport(const TTrackTargets& targets, std::string trackName, TAtSignal atSignal)
    : targets_(targets), name_(std::move(trackName)), atSignal_(atSignal) {
    // The figures are fed even when no target is named, which is what a run for statistics alone
    // relies on.
    fanOut_.Add(figures_);
    builder_ =
        std::make_unique<track::TTrackBuilder>(fanOut_, track::TTrackOptions{targets.keepInvalid});
}

// Defined here because destroying files_ needs the complete TFile, which the header only declares.
TTrackExport::~TTrackExport() = default;

bool TTrackExport::Begin() {
    const std::pair<const std::optional<std::string>*, int> kinds[] = {
        {&targets_.gpx, 0}, {&targets_.kml, 1}, {&targets_.geojson, 2}, {&targets_.csv, 3}};
    for (const auto& [target, kind] : kinds) {
        if (!*target) {
            continue;
        }
        auto file = std::make_unique<TFile>(**target, atSignal_);
        file->Guarded([&] {
            file->text.AssignFile(file->safe.WritePath());
            file->text.Rewrite();
            platform::CheckIO(file->text);
            file->open = true;
        });
        // The failed file is not yet in files_, so leaving the function destroys and discards it;
        // those opened before it go with the export object.
        if (file->error) {
            error_ = file->error;
            return false;
        }
        switch (kind) {
            case 0:
                file->writer = std::make_unique<track::TGpxWriter>(*file, name_);
                break;
            case 1:
                file->writer = std::make_unique<track::TKmlWriter>(*file, name_);
                break;
            case 2:
                file->writer = std::make_unique<track::TGeoJsonWriter>(*file, name_);
                break;
            default:
                file->writer = std::make_unique<track::TCsvWriter>(*file);
                break;
        }
        fanOut_.Add(*file->writer);
        // Moving the pointer leaves the TFile at its address, so the writer's reference to it
        // holds.
        files_.push_back(std::move(file));
    }
    return true;
}

void TTrackExport::Feed(std::string_view bytes) {
    // Counts raw input, whether or not it yields points; KeepBeside decides by it.
    fed_ += bytes.size();
    builder_->Feed(bytes);
}

bool TTrackExport::PutInPlace(TFile& file) {
    file.Guarded([&] {
        // Cleared before the close, so that a close that throws is not repeated by the destructor.
        // After an earlier error the whole step is skipped and the destructor does the closing.
        file.open = false;
        file.text.CloseFile();
        platform::CheckIO(file.text);
    });
    if (file.error) {
        error_ = file.error;
        return false;
    }
    if (const auto error = file.safe.Commit()) {
        error_ = file.safe.Path() + ": " + *error;
        return false;
    }
    // Set before the read-back, so a file that then compares different stays under its final name.
    file.committed = true;
    // A pipe or a terminal has no bytes to read back, and a device other ones.
    if (file.safe.InPlace()) {
        return true;
    }
    // An unreadable file gives nullopt, which also compares unequal and ends in the same error.
    if (CheckOfFile(file.safe.Path()) != file.written) {
        error_ = file.safe.Path() + ": reads back different from what was written";
        return false;
    }
    return true;
}

TTrackExport::TOutcome TTrackExport::Finish() {
    finished_ = true;
    builder_->Finish();
    if (Counts().points == 0) {
        // The fan-out was given these writers, so nothing may be fed after this.
        files_.clear();  // removes the partial files
        return TOutcome::NoTrack;
    }
    // Stops at the first failure: if the second of three files fails, the first stays in place and
    // the third never gets its name.
    for (auto& file : files_) {
        if (!PutInPlace(*file)) {
            return TOutcome::FileError;
        }
    }
    return TOutcome::Written;
}

std::vector<std::string> TTrackExport::KeepBeside() {
    finished_ = true;
    builder_->Finish();
    std::vector<std::string> kept;
    for (auto& file : files_) {
        file->Guarded([&] {
            file->open = false;
            file->text.CloseFile();
            platform::CheckIO(file->text);
        });
        // With nothing fed, the files are left for the destructor to discard.
        if (fed_ > 0 && file->safe.Beside()) {
            kept.push_back(file->safe.WritePath());
            file->safe.Keep();
            file->committed = true;  // not removed
        }
    }
    return kept;
}

std::vector<std::string> TTrackExport::Untouched() const {
    std::vector<std::string> names;
    for (const auto& file : files_) {
        // A name with nothing at it is left out, as there is no earlier file to call unchanged.
        if (file->safe.Beside() && KindOfFile(file->safe.Path()) != TFileKind::None) {
            names.push_back(file->safe.Path());
        }
    }
    return names;
}

// Lists the open targets without checking the outcome, so the names count as written only after
// Finish returned Written.
std::vector<std::string> TTrackExport::Written() const {
    std::vector<std::string> names;
    for (const auto& file : files_) {
        names.push_back(file->safe.Path());
    }
    return names;
}

std::vector<std::string> TTrackExport::Summary() const {
    std::vector<std::string> lines = track::DescribeCounts(Counts(), targets_.keepInvalid);
    if (!lines.empty()) {
        std::string names;
        for (const std::string& name : Written()) {
            names += (names.empty() ? "" : ", ") + name;
        }
        if (names.empty()) {
            // --stats alone: the track was read, no file written.
            const size_t written = lines[0].find(" written");
            if (written != std::string::npos) {
                // Eight is the length of " written": "1204 points written in 2 segments" becomes
                // "1204 points in 2 segments read, no file written".
                lines[0].erase(written, 8);
            }
            lines[0] += " read, no file written";
        }
        lines[0] = "track: " + lines[0] + (names.empty() ? "" : " to " + names);
        const std::string figures = track::DescribeFiguresBriefly(Figures());
        if (!figures.empty()) {
            lines.insert(lines.begin() + 1, figures);
        }
    }
    // Starts at 1 because the first line already has its prefix; the figures inserted above get
    // theirs here.
    for (size_t i = 1; i < lines.size(); ++i) {
        lines[i] = "track: " + lines[i];
    }
    return lines;
}

}  // namespace cli
