#pragma once
// Where the download's transcript goes, line by line as the window adds it: standard output
// or the --output file. Together the lines and Finish() give the bytes "Save" would write.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace cli {

class ITranscriptSink {
public:
    virtual ~ITranscriptSink() = default;
    // Opens the destination; false with Error() set when it cannot.
    virtual bool Begin() = 0;
    // The line and its CR LF. After a failure nothing more is written.
    virtual void Add(std::string_view line) = 0;
    // The closing CR LF that "Save" adds, then the end of the destination.
    virtual void Finish() = 0;
    // What failed, one line, once something did.
    virtual const std::optional<std::string>& Error() const = 0;
};

class TStdoutSink : public ITranscriptSink {
public:
    bool Begin() override { return true; }
    void Add(std::string_view line) override;
    void Finish() override;
    const std::optional<std::string>& Error() const override { return error_; }

private:
    void Write(std::string_view bytes);
    std::optional<std::string> error_;
};

// Written with the window's file steps, so its failures read as the window's.
class TFileSink : public ITranscriptSink {
public:
    explicit TFileSink(std::string path) : path_(std::move(path)) {}
    bool Begin() override;
    void Add(std::string_view line) override;
    void Finish() override;
    const std::optional<std::string>& Error() const override { return error_; }

private:
    template <typename Step>
    void Guarded(Step&& step);
    std::string path_;
    platform::TTextFile file_;
    bool open_ = false;
    std::optional<std::string> error_;
};

}  // namespace cli
