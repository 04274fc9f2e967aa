#pragma once
// Between the core's 8-bit texts (the ANSI code page, as the files and the transcript use it)
// and the UTF-16 that the window's controls take.

#include <string>
#include <string_view>

std::wstring WideFromAnsi(std::string_view text);
// Characters the code page lacks become its default character, as the system's ANSI calls do.
std::string AnsiFromWide(std::wstring_view text);
