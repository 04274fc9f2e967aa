/*
 * Buffers transcript lines and sends them to standard output or to a file. Add only gathers, Flush
 * hands the buffer to the derived class's Write, and Finish flushes and appends the closing text.
 * The first failure is kept in error_ and turns later writes into no-ops, so callers learn of it
 * through Error().
 */
#include "app/cli/transcript_sink.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/error_box.h"
#include "transcript/saved_text.h"

namespace cli {

void ITranscriptSink::Add(std::string_view line) {
    AppendSavedLine(gathered_, line);
}

void ITranscriptSink::Flush() {
    if (!gathered_.empty()) {
        Write(gathered_);
        // Cleared even when Write dropped the bytes, so the buffer does not keep growing after a
        // failure.
        gathered_.clear();
    }
}

void TStdoutSink::Write(std::string_view bytes) {
    if (error_) {
        return;
    }
    // Flushed at once: a reader at the other end of a pipe sees each block as it comes.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        error_ = std::string("standard output: ") + std::strerror(errno);
    }
}

void TStdoutSink::Finish() {
    Flush();
    Write(SavedTextEnd());
}

template <typename Step>
void TFileSink::Guarded(Step&& step) {
    if (error_) {
        return;
    }
    try {
        step();
    } catch (const std::exception& failure) {
        error_ = "output file " + (safe_ ? safe_->WritePath() : path_) + ": " +
                 platform::ErrorBoxText(failure.what());
        file_.CloseFile();
        file_.IOResult();
        open_ = false;
    }
}

bool TFileSink::Begin() {
    // Set before the guarded steps, so a failed open can already name the path being written.
    safe_.emplace(path_);
    Guarded([&] {
        file_.AssignFile(safe_->WritePath());
        file_.Rewrite();
        platform::CheckIO(file_);
        open_ = true;
    });
    return !error_;
}

void TFileSink::Write(std::string_view bytes) {
    Guarded([&] {
        file_.Write(bytes);
        platform::CheckIO(file_);
    });
}

void TFileSink::Finish() {
    Flush();
    Guarded([&] {
        // Lets a repeated Finish pass without adding the closing text twice.
        if (!open_) {
            return;
        }
        file_.Write(SavedTextEnd());
        platform::CheckIO(file_);
        file_.CloseFile();
        open_ = false;
        platform::CheckIO(file_);
    });
}

}  // namespace cli
