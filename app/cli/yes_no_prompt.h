#pragma once
// The window's Yes/No box as a question on a terminal, Yes the default as in the box.

#include <cstdio>
#include <string>

namespace cli {

// Asks "title: text [Y/n] " on `out` until `in` gives an answer; end of input is No.
bool AskOnTerminal(const std::string& title, const std::string& text, std::FILE* in,
                   std::FILE* out);

}  // namespace cli
