/*
 * Implements com::ILinkHost in memory. Calls that act on the host add their name to one shared
 * list, so a test can check the order across different calls, and their arguments are kept in
 * separate fields. Getters answer from public fields that a test may set beforehand. Two helpers
 * convert between bytes and spaced hex text, which keeps expected frames readable.
 */
#pragma once
// A stand-in for the window and the port: records what the engine does to them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "COM/link_host.h"

using Bytes = std::vector<uint8_t>;

// Takes two digits per byte and skips spaces between bytes: "24 0A" and "240A" both give {0x24,
// 0x0A}. Text that does not start with a hex digit makes std::stoi throw.
inline Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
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
        // High half first: 0xAB gives digits[10] and digits[11], "AB".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

class FakeHost : public com::ILinkHost {
public:
    void CommWrite(const uint8_t* data, uint16_t count) override {
        calls.push_back("CommWrite");
        // Copies the bytes, so the record does not depend on the caller's buffer afterwards.
        writes.emplace_back(data, data + count);
    }
    void SetEdit1Text(const std::string& text) override {
        calls.push_back("SetEdit1Text");
        edit1 = text;
    }
    std::string BitBtn4Caption() const override { return caption; }
    void SetBitBtn4Caption(const std::string& text) override {
        calls.push_back("SetBitBtn4Caption");
        caption = text;
    }
    void Memo1Add(std::string_view line) override {
        calls.push_back("Memo1Add");
        memo.emplace_back(line);
    }
    bool CheckBox1Checked() const override { return saveToFile; }
    bool CheckBox2Checked() const override { return display; }
    std::string CurrentCaptureFileName() const override { return captureFileName; }
    bool AskYesNo(const std::string& title, const std::string& text) override {
        calls.push_back("AskYesNo");
        askedTitle = title;
        askedText = text;
        // Runs after the question is recorded and before answerYes is read, so the hook can act
        // while the box is "open" and still change the answer.
        if (whileAsking) {
            whileAsking();
        }
        return answerYes;
    }
    std::string CurrentDateText() override {
        calls.push_back("CurrentDateText");
        return date;
    }
    std::string CurrentTimeText() override {
        calls.push_back("CurrentTimeText");
        return time;
    }

    // Every call that does something, by name, in order (reads of controls left out).
    std::vector<std::string> calls;
    std::vector<Bytes> writes;
    std::string edit1;
    std::string caption = "Start";
    std::vector<std::string> memo;
    bool saveToFile = false;
    bool display = true;
    std::string captureFileName;
    bool answerYes = true;
    std::function<void()> whileAsking;
    std::string askedTitle, askedText;
    std::string date = "12/16/26";
    std::string time = "04:43:09";
};
