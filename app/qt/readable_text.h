#pragma once
// How the transcript's bytes look in the Qt window: the decoder of transcript/utf8_or_latin1.h,
// line by line, with CR LF shown as '\n'.

#include <QString>
#include <cstddef>
#include <string_view>

#include "transcript/reader_text.h"

QString ReadableText(std::string_view bytes);
// How many UTF-16 units ReadableText gives for one line, without building it.
size_t ShownLength(std::string_view line);

// The transcript as screen readers read it here: lines ended by '\n', as Qt's text boxes give
// them to AT-SPI, so an offset is a position of the model.
inline TReaderText ReaderText(const TTranscript& model) {
    return TReaderText(model, TLineEnd::Lf);
}
