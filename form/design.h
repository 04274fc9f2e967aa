#pragma once
// The main window's design, for every shell: each control with its place, size, font,
// colours and first state, in the order in which it is created, which is also the tab order;
// the timer's interval and the port list. Places and sizes are pixels at 96 dots per inch.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/port_names.h"

namespace form {

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 396;
// Timer1.
constexpr std::chrono::milliseconds kTickInterval{100};
constexpr int kComboVisibleItems = 16;
constexpr int kComboItemHeight = 20;
constexpr int kDefaultFontPixels = 11;  // MS Sans Serif 8 pt

struct TColour {
    uint8_t red, green, blue;
};

constexpr TColour kTranscriptBackground{192, 220, 192};
constexpr TColour kTranscriptText{0, 0, 0};
constexpr TColour kCaptionBlue{0, 0, 255};
constexpr TColour kCaptionRed{255, 0, 0};
constexpr TColour kPlain{};  // not a coloured button: the system's colours

// In creation order.
enum TControl {
    ComboBox1,
    Memo1,
    BitBtn1,
    BitBtn2,
    BitBtn3,
    IN_CMD,
    BitBtn5,
    CheckBox1,
    Edit1,
    BitBtn4,
    BitBtn6,
    CheckBox2,
    BitBtn7,
    kControlCount
};

// An edit is a read-only single-line box; a coloured button draws its caption in its colour.
enum class TKind { ComboBox, Memo, Button, ColouredButton, Edit, CheckBox };

struct TControlDesign {
    const char* name;
    TKind kind;
    const char* text;  // the first caption or text
    int left, top, width, height;
    int fontPixels;
    bool bold;
    TColour caption;  // coloured buttons only
    bool enabled;
    bool visible;
    bool checked;  // check boxes only
    // What a screen reader calls a control that shows no caption of its own; null for one
    // that does.
    const char* accessibleName;
};

inline constexpr TControlDesign kControls[kControlCount] = {
    {"ComboBox1", TKind::ComboBox, "COM1", 430, 8, 86, 28, 16, true, kPlain, true, true, false,
     nullptr},
    {"Memo1", TKind::Memo, "", 8, 8, 417, 345, 11, false, kPlain, true, true, false, "Transcript"},
    {"BitBtn1", TKind::ColouredButton, "Open", 432, 40, 81, 33, 16, true, kCaptionBlue, true, true,
     false, nullptr},
    {"BitBtn2", TKind::ColouredButton, "Save", 432, 80, 81, 33, 16, true, kCaptionBlue, true, true,
     false, nullptr},
    {"BitBtn3", TKind::Button, "Clear", 360, 328, 41, 21, kDefaultFontPixels, false, kPlain, true,
     true, false, nullptr},
    {"IN_CMD", TKind::Edit, "", 8, 360, 369, 26, 13, false, kPlain, true, true, false,
     "Capture file"},
    {"BitBtn5", TKind::ColouredButton, "GetSum", 432, 184, 81, 33, 13, true, kCaptionBlue, false,
     true, false, nullptr},
    {"CheckBox1", TKind::CheckBox, "SaveToFile", 392, 360, 113, 26, 13, true, kPlain, true, true,
     false, nullptr},
    {"Edit1", TKind::Edit, "", 432, 232, 73, 26, 13, false, kPlain, true, true, false, "Total"},
    {"BitBtn4", TKind::ColouredButton, "Start", 432, 272, 81, 41, 16, true, kCaptionRed, false,
     true, false, nullptr},
    {"BitBtn6", TKind::ColouredButton, "Clear Log", 431, 144, 81, 33, 13, true, kCaptionRed, false,
     true, false, nullptr},
    {"CheckBox2", TKind::CheckBox, "Display", 432, 328, 113, 26, 13, true, kPlain, true, true, true,
     nullptr},
    // Never shown.
    {"BitBtn7", TKind::Button, "Test", 312, 328, 33, 21, kDefaultFontPixels, false, kPlain, true,
     false, false, nullptr},
};

constexpr bool IsButton(TControl control) {
    return kControls[control].kind == TKind::Button ||
           kControls[control].kind == TKind::ColouredButton;
}

// ComboBox1's items, "COM1" to "COM32" in this order; the first is selected at start.
constexpr int kPortCount = platform::kListedPorts;
const std::array<std::string, kPortCount>& PortNames();

}  // namespace form
