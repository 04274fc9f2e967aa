#pragma once
// Where the download's transcript goes, line by line as the core adds it: standard output
// or the --output file, in the bytes "Save" writes (transcript/saved_text.h). Lines are
// gathered and written in one piece, so a reply's lines can wait until its request is out.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli/safe_output_file.h"
#include "platform/text_file.h"

namespace cli {

class ITranscriptSink {
public:
    virtual ~ITranscriptSink() = default;
    // Opens the destination; false with Error() set when it cannot.
    virtual bool Begin() = 0;
    // Gathers the line as Save writes it for the next Flush().
    void Add(std::string_view line);
    // Writes what has been gathered. After a failure nothing more is written.
    void Flush();
    // Flushes, then writes what "Save" ends with and ends the destination.
    virtual void Finish() = 0;
    // What failed, one line, once something did.
    virtual const std::optional<std::string>& Error() const = 0;
    // The file the transcript goes to, once begun; none for standard output.
    virtual TSafeOutputFile* File() { return nullptr; }

protected:
    virtual void Write(std::string_view bytes) = 0;

private:
    std::string gathered_;
};

class TStdoutSink : public ITranscriptSink {
public:
    bool Begin() override { return true; }
    void Finish() override;
    const std::optional<std::string>& Error() const override { return error_; }

private:
    void Write(std::string_view bytes) override;
    std::optional<std::string> error_;
};

// Written with the window's file steps, so its failures read as the window's. A file already
// there is written beside and replaced only by the caller's Commit() on the File().
class TFileSink : public ITranscriptSink {
public:
    explicit TFileSink(std::string path) : path_(std::move(path)) {}
    bool Begin() override;
    void Finish() override;
    const std::optional<std::string>& Error() const override { return error_; }
    TSafeOutputFile* File() override { return safe_ ? &*safe_ : nullptr; }

private:
    void Write(std::string_view bytes) override;
    template <typename Step>
    void Guarded(Step&& step);
    std::string path_;
    std::optional<TSafeOutputFile> safe_;
    platform::TTextFile file_;
    bool open_ = false;
    std::optional<std::string> error_;
};

}  // namespace cli
