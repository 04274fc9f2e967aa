#pragma once
// How the transcript's bytes look on screen: CR LF breaks the line, other control bytes
// show as the replacement character, and bytes from 0x80 on as Latin-1 characters.

#include <QString>
#include <string_view>

QString ReadableText(std::string_view bytes);
