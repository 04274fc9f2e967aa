#pragma once
// The window's Yes/No box as a question on a terminal. The question erases the track log, so
// No is the default, as a terminal's destructive questions have it.

#include <cstdio>
#include <string>

namespace cli {

enum class TAnswer { Yes, No, HungUp };

// Asks "title: text [y/N] " on `out`; only "y" or "yes" (any case) from `in`, typed after the
// question, is Yes. Enter alone, end of input and any other answer are No; a read that fails,
// or the end of a terminal that `hungUp` says is gone, is HungUp.
TAnswer AskOnTerminal(const std::string& title, const std::string& text, std::FILE* in,
                      std::FILE* out, bool (*hungUp)() = nullptr);

// Why the window's question was not asked: "no terminal to ask \"QUESTION\"; give --yes".
std::string NoTerminalToAsk();

}  // namespace cli
