#pragma once
// Paths and names are UTF-8 inside the program and UTF-16 at every Win32 call; they never
// pass through the ANSI code page, whose best-fit mapping would name a different file.

#include <string>
#include <string_view>

namespace platform {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace platform
