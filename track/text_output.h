#pragma once
// Where a writer's text goes. Writers build their text with std::to_chars and plain bytes,
// never with printf or a stream's locale, so a decimal comma cannot reach a file.

#include <cstdio>
#include <string>
#include <string_view>

#include "track/track_point.h"

namespace track {

// The position in the order KML and GeoJSON share: longitude, latitude, then the altitude
// when the point has one, separated by commas.
void AppendLonLatAltitude(std::string& out, const TTrackPoint& point);

class ITextOutput {
public:
    virtual ~ITextOutput() = default;
    virtual void Write(std::string_view text) = 0;
};

// To an open FILE*, which stays the caller's; Failed() after any short write.
class TFileOutput : public ITextOutput {
public:
    explicit TFileOutput(std::FILE* file) : file_(file) {}
    void Write(std::string_view text) override;
    bool Failed() const { return failed_; }

private:
    std::FILE* file_;
    bool failed_ = false;
};

class TStringOutput : public ITextOutput {
public:
    void Write(std::string_view text) override { text_ += text; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A writer's common part: its text gathers here and goes out in large pieces.
class TBufferedTrackWriter : public ITrackSink {
public:
    explicit TBufferedTrackWriter(ITextOutput& output) : output_(output) {}
    ~TBufferedTrackWriter() override = default;

protected:
    static constexpr size_t kFlushAt = 64 * 1024;
    void FlushWhenFull() {
        if (text_.size() >= kFlushAt) {
            Flush();
        }
    }
    void Flush() {
        output_.Write(text_);
        text_.clear();
    }
    std::string text_;

private:
    ITextOutput& output_;
};

// & < > " ' as entities; bytes XML 1.0 forbids (controls other than tab, CR, LF) left out.
void AppendXmlEscaped(std::string& out, std::string_view text);
// A JSON string with its quotes; controls as \u00XX.
void AppendJsonString(std::string& out, std::string_view text);

// The GPX name of the point's fix type, or nullptr when GPX has none for it.
const char* GpxFixName(const TTrackPoint& point);

}  // namespace track
