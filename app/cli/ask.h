#pragma once
// How the terminal answers a Yes/No question ("Readlly Clear Track Log?"): a prompt on the
// terminal, the --yes answer, or nobody to ask (empty).

#include <functional>
#include <string>

namespace cli {

// The question's title and text; true for Yes.
using TAsk = std::function<bool(const std::string& title, const std::string& text)>;

}  // namespace cli
