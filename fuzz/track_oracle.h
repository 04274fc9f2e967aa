/*
 * Turns written text back into values under rules tight enough that a writer's slip comes out as
 * an error. ReadXml walks the bytes once and hands start tags, text and end tags to a TXmlEvents,
 * stopping at the first error that it or the handler reports; ReadJson builds a TJson tree that
 * the caller then searches with Member. Neither knows what the content means: callers pass the
 * strings and numbers they pick out to Decimal, UtcTime and the range tests. Each reader keeps its
 * place in a local index, so calls do not affect one another.
 */
#pragma once
// The track fuzzer's oracle: small, strict readers of what the writers wrote. An XML reader
// (elements, attributes, text and entities, nothing more: the writers write nothing more), a
// JSON reader, and the checks on top: every number parses and is in its range, every time is
// a real UTC time, and times grow within a segment. Each returns "" when all is well, else
// what is wrong.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace track_oracle {

// ---- numbers and times -------------------------------------------------------------------

// xsd:decimal as the writers write it: -?digits(.digits)?
inline std::optional<double> Decimal(std::string_view text) {
    // Checks the grammar by hand, because stod alone would also take "1e3", "nan", leading spaces
    // or trailing letters. For "-12.50" the digits start at 1, the point is at 3, the fraction
    // starts at 4 and i ends at 6, the size, so all of it was used.
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    // At least one digit must stand before the point: "", "-" and ".5" end here.
    if (i == digits) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        const size_t fraction = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        // A point must be followed by a digit, so "5." is refused.
        if (i == fraction) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    const double value = std::stod(std::string(text));
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A UTC time "YYYY-MM-DDThh:mm:ss[.f]Z" that exists (no second 60), as nanoseconds since
// 0000-03-01 for comparing; `dated` false allows the CSV's "hh:mm:ss[.f]Z" of undated points.
inline std::optional<long double> UtcTime(std::string_view text, bool dated = true) {
    // Reads exactly n digits at a fixed place and gives nothing when the text is too short or
    // holds another character. Signs and spaces are thus refused, and a result also proves that
    // the text reaches that far.
    auto number = [&](size_t at, size_t n) -> std::optional<int> {
        if (at + n > text.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    long double days = 0;
    size_t at = 0;
    if (dated) {
        const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
        // The numbers are tested before the separators are indexed: a day that was read means at
        // least 10 characters, and the size test covers index 10. The month must be known to be 1
        // to 12 before it picks an entry of kDays.
        if (!year || !month || !day || text.size() < 11 || text[4] != '-' || text[7] != '-' ||
            text[10] != 'T' || *month < 1 || *month > 12 || *day < 1) {
            return std::nullopt;
        }
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not, so 1900-02-29 is a time
        // that does not exist.
        const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
        if (*day > kDays[*month - 1] + (*month == 2 && leap ? 1 : 0)) {
            return std::nullopt;
        }
        // Years are counted from March, so that the leap day falls at the end: January and
        // February belong to the year before, March is month 0 and February month 11.
        const int y = *year - (*month <= 2 ? 1 : 0);
        const int mp = (*month + 9) % 12;
        // (153 * mp + 2) / 5 is the number of days before the month: 0 for March, 31 for April,
        // 337 for February. So 2024-02-29 has y 2023 and gives 738885 + 337 + 28 = 739250, and
        // 2024-03-01 gives 739251, the very next day.
        days = static_cast<long double>(365L * y + y / 4 - y / 100 + y / 400 + (153 * mp + 2) / 5 +
                                        *day - 1);
        at = 11;
    }
    // From here both forms are read alike; at is 11 after a date and 0 without one.
    const auto hour = number(at, 2), minute = number(at + 3, 2), second = number(at + 6, 2);
    // Once the seconds were read, the text holds at least at + 8 characters, so both colons can be
    // indexed.
    if (!hour || !minute || !second || text[at + 2] != ':' || text[at + 5] != ':' || *hour > 23 ||
        *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    size_t i = at + 8;
    long double fraction = 0, scale = 0.1L;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Each digit counts a tenth of the one before: ".25" adds 0.2 and then 0.05. Any
            // number of digits is taken, but not none.
            fraction += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == start) {
            return std::nullopt;
        }
    }
    // The Z must be the very last character. The length is tested first, so text[i] is read only
    // when it exists.
    if (i + 1 != text.size() || text[i] != 'Z') {
        return std::nullopt;
    }
    return (days * 86400 + *hour * 3600 + *minute * 60 + *second + fraction) * 1e9L;
}

// Both poles are included. NaN fails each comparison and is therefore out of range in all three of
// these tests.
inline bool Latitude(double v) {
    return v >= -90 && v <= 90;
}
// GPX bounds longitudes to [-180, 180).
inline bool GpxLongitude(double v) {
    return v >= -180 && v < 180;
}
// Unlike the GPX range this one includes +180; the GeoJSON check uses it too.
inline bool KmlLongitude(double v) {
    return v >= -180 && v <= 180;
}

// ---- XML ---------------------------------------------------------------------------------

struct TXmlEvents {
    // The calls arrive in document order. A non-empty return stops the reading, and ReadXml adds
    // the byte position to it. Text comes for each run between two tags inside the root, also when
    // it is only white space, and an empty element gets Start and End with no Text.
    virtual ~TXmlEvents() = default;
    virtual std::string Start(const std::string& name,
                              const std::map<std::string, std::string>& attributes) = 0;
    virtual std::string Text(const std::string& text) = 0;
    virtual std::string End(const std::string& name) = 0;
};

// The XML 1.0 subset the writers use: an <?xml …?> declaration, then one element with
// attributes, text and elements; entities &lt; &gt; &amp; &quot; &apos; and &#…; only.
inline std::string ReadXml(std::string_view xml, TXmlEvents& events) {
    size_t at = 0;
    // Adds the position at the time of the call, so it has to be called before at moves on.
    auto fail = [&](const std::string& what) { return what + " at byte " + std::to_string(at); };
    auto is_name = [](char c, bool first) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
               (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
    };
    // Returns an empty string without moving when no name starts here; callers treat that as the
    // error.
    auto name = [&]() {
        const size_t start = at;
        while (at < xml.size() && is_name(xml[at], at == start)) {
            ++at;
        }
        return std::string(xml.substr(start, at - start));
    };
    auto space = [&]() {
        while (at < xml.size() &&
               (xml[at] == ' ' || xml[at] == '\n' || xml[at] == '\t' || xml[at] == '\r')) {
            ++at;
        }
    };
    // Text up to `stop`, with its entities resolved; "" error when good.
    auto text = [&](char stop, std::string& out) -> std::string {
        // Also stops at '<' when reading an attribute. The caller then misses the closing quote
        // and reports the attribute, which is how a raw '<' inside a value is refused.
        while (at < xml.size() && xml[at] != stop && xml[at] != '<') {
            const unsigned char c = static_cast<unsigned char>(xml[at]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                return fail("a control character");
            }
            if (c == '&') {
                const size_t semi = xml.find(';', at);
                // The ';' must lie within 10 bytes of the '&', so that a stray '&' is not paired
                // with some far-off ';'. The longest decimal reference, &#1114111;, has it at
                // distance 9 and fits.
                if (semi == std::string_view::npos || semi - at > 10) {
                    return fail("a bare &");
                }
                const std::string_view entity = xml.substr(at + 1, semi - at - 1);
                static const std::map<std::string_view, char> kEntities = {
                    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
                if (const auto it = kEntities.find(entity); it != kEntities.end()) {
                    out += it->second;
                } else if (entity.size() > 1 && entity[0] == '#') {
                    // A numeric reference becomes a single '?', not the character it names, so a
                    // handler must not compare such text literally.
                    out += '?';
                } else {
                    return fail("an unknown entity");
                }
                at = semi + 1;
                continue;
            }
            out += xml[at++];
        }
        return "";
    };
    if (xml.substr(0, 5) != "<?xml") {
        return "no XML declaration";
    }
    at = xml.find("?>");
    if (at == std::string_view::npos) {
        return "an unended XML declaration";
    }
    at += 2;
    std::vector<std::string> open;
    bool root_seen = false;
    // Each turn reads the text up to the next tag and then that tag. The stack of open names
    // checks the nesting, and the loop is left without error only at the end of the input.
    for (;;) {
        std::string content;
        if (const std::string error = text('<', content); !error.empty()) {
            return error;
        }
        // White space is allowed before and after the root, as after the declaration or at the end
        // of the file; anything else there is an error.
        if (content.find_first_not_of(" \t\r\n") != std::string::npos) {
            if (open.empty()) {
                return fail("text outside the root");
            }
        }
        if (!open.empty() && !content.empty()) {
            if (const std::string error = events.Text(content); !error.empty()) {
                return fail(error);
            }
        }
        // The text ran to the end of the input. Whether that is a good place to end is decided
        // after the loop, by the open names and root_seen.
        if (at >= xml.size()) {
            break;
        }
        ++at;  // '<'
        if (at < xml.size() && xml[at] == '/') {
            ++at;
            const std::string closing = name();
            space();
            // The closing name must be that of the innermost open element, so crossed tags such as
            // <a><b></a></b> fail at </a>.
            if (open.empty() || closing != open.back() || at >= xml.size() || xml[at] != '>') {
                return fail("a wrong end tag </" + closing + ">");
            }
            ++at;
            open.pop_back();
            if (const std::string error = events.End(closing); !error.empty()) {
                return fail(error);
            }
            continue;
        }
        if (open.empty() && root_seen) {
            return fail("a second root");
        }
        const std::string element = name();
        // Also refuses comments, CDATA and processing instructions in the body, because '!' and
        // '?' cannot start a name.
        if (element.empty()) {
            return fail("a tag without a name");
        }
        std::map<std::string, std::string> attributes;
        for (;;) {
            const size_t before = at;
            space();
            if (at < xml.size() && (xml[at] == '>' || xml[at] == '/')) {
                break;
            }
            // The space is needed only when another attribute follows: <a> and <a/> leave above,
            // while in <a b="1"c="2"> nothing was skipped before the c, and that is an error.
            if (at == before) {
                return fail("attributes without space");
            }
            const std::string attribute = name();
            if (attribute.empty() || at + 1 >= xml.size() || xml[at] != '=' || xml[at + 1] != '"') {
                return fail("a malformed attribute");
            }
            at += 2;
            std::string value;
            if (const std::string error = text('"', value); !error.empty()) {
                return error;
            }
            if (at >= xml.size() || xml[at] != '"') {
                return fail("an unended attribute");
            }
            ++at;
            // emplace leaves the map alone when the name is already there and says so, which
            // catches a repeated attribute.
            if (!attributes.emplace(attribute, value).second) {
                return fail("a repeated attribute");
            }
        }
        const bool empty = xml[at] == '/';
        // The loop above also stops at a '/', which is valid only directly before the '>'.
        if (empty && (at + 1 >= xml.size() || xml[at + 1] != '>')) {
            return fail("a malformed empty tag");
        }
        at += empty ? 2 : 1;
        root_seen = true;
        if (const std::string error = events.Start(element, attributes); !error.empty()) {
            return fail(error);
        }
        // An empty element is never put on the stack, so its End is sent at once; handlers that
        // push in Start and pop in End stay balanced.
        if (empty) {
            if (const std::string error = events.End(element); !error.empty()) {
                return fail(error);
            }
        } else {
            open.push_back(element);
        }
    }
    // Reports the innermost element still open, as in a file whose writer stopped too early.
    if (!open.empty()) {
        return "unclosed <" + open.back() + ">";
    }
    return root_seen ? "" : "no root element";
}

// ---- JSON --------------------------------------------------------------------------------

struct TJson {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    double number = 0;
    // The decoded text of a string, or the digits of a number just as they were written; empty for
    // the other kinds.
    std::string text;
    std::vector<TJson> items;       // an array's, or an object's values
    std::vector<std::string> keys;  // an object's, one per value
    // Gives the first value under the key, or null when there is none. A value that is not an
    // object has no keys and so gives null too, which spares callers a test of the kind. The
    // pointer leads into items and is good only while the tree is unchanged.
    const TJson* Member(const std::string& key) const {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                return &items[i];
            }
        }
        return nullptr;
    }
};

// RFC 8259, strictly: numbers by its grammar (so no NaN, no Infinity), strings with their
// escapes, nothing after the value but white space.
inline std::string ReadJson(std::string_view json, TJson& out) {
    // The result is appended to out, not written over it, so out must be a fresh TJson. On an
    // error it may hold part of the tree.
    size_t at = 0;
    auto space = [&] {
        while (at < json.size() &&
               (json[at] == ' ' || json[at] == '\n' || json[at] == '\t' || json[at] == '\r')) {
            ++at;
        }
    };
    auto fail = [&](const char* what) {
        return std::string(what) + " at byte " + std::to_string(at);
    };
    // The functions call each other and themselves, which a plain lambda cannot do by name. A
    // local struct cannot use the enclosing function's variables, so the text and the position are
    // passed along.
    struct TReader {
        // Expects at to be on the opening quote and leaves it just past the closing one. The text
        // is appended to out.
        static std::string String(std::string_view j, size_t& at, std::string& out) {
            ++at;  // '"'
            while (at < j.size() && j[at] != '"') {
                const unsigned char c = static_cast<unsigned char>(j[at]);
                if (c < 0x20) {
                    return "a control character in a string";
                }
                if (c == '\\') {
                    ++at;
                    if (at >= j.size()) {
                        return "an unended escape";
                    }
                    const char e = j[at];
                    if (e == 'u') {
                        for (int i = 1; i <= 4; ++i) {
                            // A digit beyond the end reads as 0, which is no hex digit, so a
                            // cut-off escape fails without reading past the text.
                            const char h = at + i < j.size() ? j[at + i] : 0;
                            if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') ||
                                  (h >= 'A' && h <= 'F'))) {
                                return "a bad \\u escape";
                            }
                        }
                        // The character is not decoded: one '?' stands for the whole escape. The
                        // step of 5 covers the 'u' and its four digits.
                        out += '?';
                        at += 5;
                        continue;
                    }
                    if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                        return "a bad escape";
                    }
                    // The letter after the backslash is kept as it is, so a quote or a slash comes
                    // out right, while the escape \n gives the letter n and no line break.
                    out += e;
                    ++at;
                    continue;
                }
                out += j[at++];
            }
            if (at >= j.size()) {
                return "an unended string";
            }
            ++at;
            return "";
        }
        static std::string Value(std::string_view j, size_t& at, TJson& v, int depth) {
            // Bounds the recursion, so that a long run of '[' gives an error and not a stack
            // overflow. The outermost value has depth 0, so 65 levels pass and the 66th fails.
            if (depth > 64) {
                return "nesting too deep";
            }
            while (at < j.size() &&
                   std::string_view(" \n\t\r").find(j[at]) != std::string_view::npos) {
                ++at;
            }
            if (at >= j.size()) {
                return "no value";
            }
            const char c = j[at];
            auto skip = [&] {
                while (at < j.size() &&
                       std::string_view(" \n\t\r").find(j[at]) != std::string_view::npos) {
                    ++at;
                }
            };
            if (c == '{' || c == '[') {
                const bool object = c == '{';
                v.kind = object ? TJson::Kind::Object : TJson::Kind::Array;
                ++at;
                skip();
                // The empty list has to be caught before the loop, which insists on a value. That
                // same insistence refuses a trailing comma: in [1,] the turn after the comma finds
                // ']' where a value should be.
                if (at < j.size() && j[at] == (object ? '}' : ']')) {
                    ++at;
                    return "";
                }
                for (;;) {
                    skip();
                    std::string key;
                    if (object) {
                        if (at >= j.size() || j[at] != '"') {
                            return "an object key that is no string";
                        }
                        if (std::string e = String(j, at, key); !e.empty()) {
                            return e;
                        }
                        skip();
                        if (at >= j.size() || j[at] != ':') {
                            return "no ':' after a key";
                        }
                        ++at;
                    }
                    TJson item;
                    if (std::string e = Value(j, at, item, depth + 1); !e.empty()) {
                        return e;
                    }
                    // Key and value are added together, and only once the value was read without
                    // error, so keys[i] always belongs to items[i]. An array leaves keys empty.
                    if (object) {
                        v.keys.push_back(key);
                    }
                    v.items.push_back(std::move(item));
                    skip();
                    if (at < j.size() && j[at] == ',') {
                        ++at;
                        continue;
                    }
                    if (at < j.size() && j[at] == (object ? '}' : ']')) {
                        ++at;
                        return "";
                    }
                    return "no ',' or end in a list";
                }
            }
            if (c == '"') {
                v.kind = TJson::Kind::String;
                return String(j, at, v.text);
            }
            for (const char* word : {"null", "true", "false"}) {
                // Only the word itself is compared. In "nullx" the x is left over and refused by
                // the enclosing list or by the final check in ReadJson.
                if (j.substr(at, std::string_view(word).size()) == word) {
                    v.kind = word[0] == 'n' ? TJson::Kind::Null : TJson::Kind::Bool;
                    at += std::string_view(word).size();
                    return "";
                }
            }
            // -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?
            const size_t start = at;
            if (j[at] == '-') {
                ++at;
            }
            auto digits = [&] {
                const size_t from = at;
                while (at < j.size() && j[at] >= '0' && j[at] <= '9') {
                    ++at;
                }
                return at - from;
            };
            // A leading zero ends the whole part. For "012" the number is 0 and the "12" stays
            // behind, to be refused like any other leftover.
            if (at < j.size() && j[at] == '0') {
                ++at;
            } else if (digits() == 0) {
                return "no value";
            }
            if (at < j.size() && j[at] == '.') {
                ++at;
                if (digits() == 0) {
                    return "a number without digits after its point";
                }
            }
            if (at < j.size() && (j[at] == 'e' || j[at] == 'E')) {
                ++at;
                if (at < j.size() && (j[at] == '+' || j[at] == '-')) {
                    ++at;
                }
                if (digits() == 0) {
                    return "an exponent without digits";
                }
            }
            v.kind = TJson::Kind::Number;
            v.text = std::string(j.substr(start, at - start));
            v.number = std::stod(v.text);
            return std::isfinite(v.number) ? "" : "a number out of range";
        }
    };
    if (std::string error = TReader::Value(json, at, out, 0); !error.empty()) {
        return fail(error.c_str());
    }
    space();
    // A second value or stray bytes after the first one mean that a writer closed its file too
    // early or went on after the end.
    return at == json.size() ? "" : fail("bytes after the value");
}

}  // namespace track_oracle
