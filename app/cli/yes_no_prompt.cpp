/*
 * Asks a yes/no question on a terminal, reads one line and reduces it to an answer, with
 * whitespace and case ignored.
 */
#include "app/cli/yes_no_prompt.h"

#include <cctype>

#include "COM/clear_log_texts.h"

namespace cli {

namespace {

std::string Lowered(std::string text) {
    std::string lowered;
    for (const char c : text) {
        // Drops the newline that fgets keeps: "Yes\n" becomes "yes".
        if (!std::isspace(static_cast<unsigned char>(c))) {
            lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return lowered;
}

}  // namespace

TAnswer AskOnTerminal(const std::string& title, const std::string& text, std::FILE* in,
                      std::FILE* out, bool (*hungUp)()) {
    // The question erases the log: only a clear Yes does it.
    std::fprintf(out, "%s: %s [y/N] ", title.c_str(), text.c_str());
    // The prompt has no newline, so a buffered stream could hold it back while fgets waits.
    std::fflush(out);
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, in) == nullptr) {
        // fgets returns null both for an error and for the end of input.
        if (std::ferror(in) || (hungUp != nullptr && hungUp())) {
            return TAnswer::HungUp;
        }
        // No Enter was echoed, so this ends the prompt's line.
        std::fputc('\n', out);
        return TAnswer::No;
    }
    const std::string answer = Lowered(buffer);
    return answer == "y" || answer == "yes" ? TAnswer::Yes : TAnswer::No;
}

std::string NoTerminalToAsk() {
    return std::string("no terminal to ask \"") + com::kClearLogQuestion + "\"; give --yes";
}

}  // namespace cli
