#pragma once
// How the transcript's bytes look on screen. CR LF breaks the line. A line that is well-formed
// UTF-8 shows as UTF-8, as the regional start and end lines may be; any other line shows byte by
// byte as Latin-1. Control bytes other than the tab show as the replacement character.

#include <QString>
#include <cstddef>
#include <string_view>

QString ReadableText(std::string_view bytes);
// How many UTF-16 units ReadableText gives for one line, without building it.
size_t ShownLength(std::string_view line);
