#pragma once
// The main window's design: every control with its place, size, font, colours and initial
// state, in the order in which it is created, which is also the tab order.

#include <windows.h>

namespace form1_design {

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 396;
constexpr UINT kTimerIntervalMs = 100;
constexpr int kComPorts = 32;
constexpr int kComboVisibleItems = 16;
constexpr int kComboItemHeight = 20;
constexpr int kDefaultFontPixels = 11;  // MS Sans Serif 8 pt

constexpr COLORREF kTranscriptBackground = RGB(192, 220, 192);
constexpr COLORREF kCaptionBlue = RGB(0, 0, 255);
constexpr COLORREF kCaptionRed = RGB(255, 0, 0);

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

enum class TKind { ComboBox, Memo, Button, ColouredButton, Edit, CheckBox };

struct TControlDesign {
    const char* name;
    TKind kind;
    const wchar_t* text;
    int left, top, width, height;
    int fontPixels;
    bool bold;
    COLORREF caption;  // coloured buttons only
    bool enabled;
    bool visible;
    bool checked;  // check boxes only
};

inline constexpr TControlDesign kControls[kControlCount] = {
    {"ComboBox1", TKind::ComboBox, L"", 430, 8, 86, 28, 16, true, 0, true, true, false},
    {"Memo1", TKind::Memo, L"", 8, 8, 417, 345, 11, false, 0, true, true, false},
    {"BitBtn1", TKind::ColouredButton, L"Open", 432, 40, 81, 33, 16, true, kCaptionBlue, true, true,
     false},
    {"BitBtn2", TKind::ColouredButton, L"Save", 432, 80, 81, 33, 16, true, kCaptionBlue, true, true,
     false},
    {"BitBtn3", TKind::Button, L"Clear", 360, 328, 41, 21, kDefaultFontPixels, false, 0, true, true,
     false},
    {"IN_CMD", TKind::Edit, L"", 8, 360, 369, 26, 13, false, 0, true, true, false},
    {"BitBtn5", TKind::ColouredButton, L"GetSum", 432, 184, 81, 33, 13, true, kCaptionBlue, false,
     true, false},
    {"CheckBox1", TKind::CheckBox, L"SaveToFile", 392, 360, 113, 26, 13, true, 0, true, true,
     false},
    {"Edit1", TKind::Edit, L"", 432, 232, 73, 26, 13, false, 0, true, true, false},
    {"BitBtn4", TKind::ColouredButton, L"Start", 432, 272, 81, 41, 16, true, kCaptionRed, false,
     true, false},
    {"BitBtn6", TKind::ColouredButton, L"Clear Log", 431, 144, 81, 33, 13, true, kCaptionRed, false,
     true, false},
    {"CheckBox2", TKind::CheckBox, L"Display", 432, 328, 113, 26, 13, true, 0, true, true, true},
    {"BitBtn7", TKind::Button, L"Test", 312, 328, 33, 21, kDefaultFontPixels, false, 0, true, false,
     false},
};

}  // namespace form1_design
