#pragma once
// The one small interface through which the link reaches the port and the window.

#include <cstdint>
#include <string>
#include <string_view>

namespace com {

class ILinkHost {
public:
    virtual ~ILinkHost() = default;

    // The serial component's write: takes its own copy before returning; its result is ignored.
    virtual void CommWrite(const uint8_t* data, uint16_t count) = 0;

    virtual void SetEdit1Text(const std::string& text) = 0;
    virtual std::string BitBtn4Caption() const = 0;
    virtual void SetBitBtn4Caption(const std::string& caption) = 0;
    // Adds one line, bytes as they are, at the end of the transcript.
    virtual void Memo1Add(std::string_view line) = 0;

    virtual bool CheckBox1Checked() const = 0;  // "SaveToFile"
    virtual bool CheckBox2Checked() const = 0;  // "Display"
    virtual std::string CurrentCaptureFileName() const = 0;

    // A modal Yes/No box without icon, Yes the default; ticks and chunks go on meanwhile.
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;

    // The regional date and time for the start and end lines.
    virtual std::string CurrentDateText() = 0;
    virtual std::string CurrentTimeText() = 0;
};

}  // namespace com
