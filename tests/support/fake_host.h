/*
 * Each callback first logs its own name in one shared list, then keeps its argument or the text
 * made from it, so a test can check the order of calls across kinds as well as the resulting
 * state. The clock callbacks answer with fixed strings that a test may overwrite beforehand. Hex
 * and ToHex convert between bytes and spaced hex text.
 */
#pragma once
// A stand-in for the port, the transcript and the clock: records what the engine does to them.

#include <cstdint>
#include <string>
#include <vector>

#include "COM/link_host.h"
#include "form/session_view.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // Two characters make one byte, so "24 0D" gives 0x24, 0x0D; stoi throws when no hex digit
        // leads the pair.
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

inline std::string ToHex(const Bytes& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) {
            text += ' ';
        }
        // High nibble first: 0x9A picks digits[9], then digits[10], giving "9A".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Shows the engine's state as the window would, through the window's own presenter texts.
class FakeHost : public com::ILinkHost {
public:
    void CommWrite(const uint8_t* data, uint16_t count) override {
        calls.push_back("CommWrite");
        // Copies the bytes, one entry per call, so write boundaries stay visible.
        writes.emplace_back(data, data + count);
    }
    void TotalReadingChanged(com::TTotalReading reading, int32_t total) override {
        calls.push_back("TotalReadingChanged");
        edit1 = form::TotalText(reading, total);
    }
    void StartStopChanged(com::TStartStop offers) override {
        calls.push_back("StartStopChanged");
        caption = form::StartStopCaption(offers);
    }
    void AddLine(std::string_view line) override {
        calls.push_back("AddLine");
        memo.emplace_back(line);
    }
    std::string CurrentDateText() override {
        calls.push_back("CurrentDateText");
        return date;
    }
    std::string CurrentTimeText() override {
        calls.push_back("CurrentTimeText");
        return time;
    }

    // Every call, by name, in order.
    std::vector<std::string> calls;
    std::vector<Bytes> writes;
    std::string edit1;
    // Stands until the first StartStopChanged replaces it.
    std::string caption = "Start";
    std::vector<std::string> memo;
    std::string date = "12/16/26";
    std::string time = "04:43:09";
};
