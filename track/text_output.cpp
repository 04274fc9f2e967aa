/*
 * Turns text and points into the pieces the track writers put out. The Append functions add to the
 * caller's string and leave what it already holds, while TFileOutput hands finished text to a
 * FILE* and remembers a failure.
 */
#include "track/text_output.h"

namespace track {

void TFileOutput::Write(std::string_view text) {
    // Once set, failed_ stays set, though later writes are still tried.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
        failed_ = true;
    }
}

void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative,
                // and they would be dropped as controls.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    out += c;
                }
        }
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            // Bytes from 0x80 up pass unchanged, so the result is valid UTF-8 only if the text
            // was.
            out += c;
        }
    }
    out += '"';
}

const char* GpxFixName(const TTrackPoint& point) {
    if (!point.fix_type) {
        return nullptr;
    }
    switch (*point.fix_type) {
        case TFixType::None:
            return "none";
        case TFixType::TwoD:
            return "2d";
        case TFixType::ThreeD:
            return "3d";
        case TFixType::Dgps:
            return "dgps";
        case TFixType::Pps:
            return "pps";
    }
    return nullptr;
}

void AppendLonLatAltitude(std::string& out, const TTrackPoint& point) {
    AppendNanodegrees(out, point.longitude);
    out += ',';
    AppendNanodegrees(out, point.latitude);
    // Without an altitude the text ends after the latitude, with no trailing comma.
    if (point.altitude_m) {
        out += ',';
        AppendFixed(out, *point.altitude_m);
    }
}

}  // namespace track
