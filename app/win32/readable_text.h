#pragma once
// How the transcript's bytes look in the EDIT control: CR LF breaks the line, a tab stays a
// tab, other control bytes show as the replacement character (the EDIT cannot hold a NUL,
// and would break lines at a lone CR or LF), and bytes from 0x80 on as Latin-1 characters.

#include <string>
#include <string_view>

std::wstring ReadableText(std::string_view bytes);
