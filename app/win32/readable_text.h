#pragma once
// How the transcript's bytes look on screen. CR LF breaks the line. Other bytes show as the
// ANSI code page shows them, as the regional start and end lines are written in it and as the
// system's own 8-bit text boxes would show the records. Control characters other than the tab
// (C0, DEL and C1, lone CR and LF among them) show as the replacement character.

#include <string>
#include <string_view>

std::wstring ReadableText(std::string_view bytes);
