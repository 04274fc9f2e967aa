#include "app/cli/track_export.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/cli/durable_file.h"

namespace cli {

namespace fs = std::filesystem;

void TContentCheck::Add(std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    size += bytes.size();
}

std::optional<TContentCheck> CheckOfFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    TContentCheck check;
    std::vector<char> buffer(1 << 16);
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        check.Add(std::string_view(buffer.data(), got));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return check;
}

std::string TrackNameOf(const std::string& capturePath) {
    return fs::path(capturePath).stem().string();
}

// One target: its file beside the name while it is written, and the check of what went in.
struct TTrackExport::TFile : track::ITextOutput {
    std::string target, partial;
    std::FILE* stream = nullptr;
    TContentCheck written;
    bool failed = false;
    int error = 0;
    std::unique_ptr<track::ITrackSink> writer;

    void Write(std::string_view text) override {
        if (failed || text.empty())
            return;
        if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
            failed = true;
            error = errno;
        }
        written.Add(text);
    }
    ~TFile() override {
        if (stream)
            std::fclose(stream);
        if (!partial.empty()) {
            std::error_code ignored;
            fs::remove(partial, ignored);
        }
    }
};

TTrackExport::TTrackExport(const TTrackTargets& targets, std::string trackName)
    : targets_(targets), name_(std::move(trackName)) {
    builder_ =
        std::make_unique<track::TTrackBuilder>(fanOut_, track::TTrackOptions{targets.keepInvalid});
}

TTrackExport::~TTrackExport() = default;

bool TTrackExport::Begin() {
    const std::pair<const std::optional<std::string>*, int> kinds[] = {
        {&targets_.gpx, 0}, {&targets_.kml, 1}, {&targets_.geojson, 2}, {&targets_.csv, 3}};
    for (const auto& [target, kind] : kinds) {
        if (!*target)
            continue;
        auto file = std::make_unique<TFile>();
        file->target = **target;
        file->partial = file->target + ".part";
        file->stream = std::fopen(file->partial.c_str(), "wb");
        if (!file->stream) {
            error_ = file->target + ": " + std::strerror(errno);
            file->partial.clear();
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
        files_.push_back(std::move(file));
    }
    return true;
}

void TTrackExport::Feed(std::string_view bytes) {
    builder_->Feed(bytes);
}

bool TTrackExport::PutInPlace(TFile& file) {
    const auto fail = [&](const char* step, int error) {
        error_ = file.target + ": " + step + ": " + std::strerror(error);
        return false;
    };
    if (file.failed)
        return fail("cannot write", file.error);
    if (!SyncStream(file.stream))
        return fail("cannot write to the disk", errno);
    const int closed = std::fclose(file.stream);
    file.stream = nullptr;
    if (closed != 0)
        return fail("cannot write", errno);
    std::error_code renamed;
    fs::rename(file.partial, file.target, renamed);
    if (renamed)
        return fail("cannot put in place", renamed.value());
    file.partial.clear();
    if (!SyncFolderOf(file.target))
        return fail("cannot write its folder to the disk", errno);
    if (CheckOfFile(file.target) != file.written) {
        error_ = file.target + ": reads back different from what was written";
        return false;
    }
    return true;
}

TTrackExport::TOutcome TTrackExport::Finish() {
    finished_ = true;
    builder_->Finish();
    if (Counts().points == 0) {
        files_.clear();  // removes the partial files
        return TOutcome::NoTrack;
    }
    for (auto& file : files_) {
        if (!PutInPlace(*file))
            return TOutcome::FileError;
    }
    return TOutcome::Written;
}

std::vector<std::string> TTrackExport::Written() const {
    std::vector<std::string> names;
    for (const auto& file : files_) names.push_back(file->target);
    return names;
}

std::vector<std::string> TTrackExport::Summary() const {
    std::vector<std::string> lines = track::DescribeCounts(Counts(), targets_.keepInvalid);
    if (!lines.empty()) {
        std::string names;
        for (const std::string& name : Written()) names += (names.empty() ? "" : ", ") + name;
        lines[0] = "track: " + lines[0] + (names.empty() ? "" : " to " + names);
    }
    for (size_t i = 1; i < lines.size(); ++i) lines[i] = "track: " + lines[i];
    return lines;
}

}  // namespace cli
