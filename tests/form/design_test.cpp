// The window's design as every shell draws it, checked once against the window's description.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "form/design.h"

namespace {

using form::TKind;

// Checks the table of control designs against a second copy, kRows, made of these structs. Each
// Row is compared with the control at the same index, so kRows, kControls and the TControl values
// have to keep one common order. The other tests cover the names given to screen readers, and the
// window size, transcript colours, tick interval and port list.
struct Row {
    const char* name;
    TKind kind;
    const char* text;
    int left, top, width, height;
    int fontPixels;
    bool bold;
    const char* caption;  // colour of a coloured button's caption
    bool enabled, visible, checked;
};

// Independent of the design table: written out from the window's description, in creation
// and tab order.
const Row kRows[] = {
    {"ComboBox1", TKind::ComboBox, "COM1", 430, 8, 86, 28, 16, true, "", true, true, false},
    {"Memo1", TKind::Memo, "", 8, 8, 417, 345, 11, false, "", true, true, false},
    {"BitBtn1", TKind::ColouredButton, "Open", 432, 40, 81, 33, 16, true, "blue", true, true,
     false},
    {"BitBtn2", TKind::ColouredButton, "Save", 432, 80, 81, 33, 16, true, "blue", true, true,
     false},
    {"BitBtn3", TKind::Button, "Clear", 360, 328, 41, 21, 11, false, "", true, true, false},
    {"IN_CMD", TKind::Edit, "", 8, 360, 369, 26, 13, false, "", true, true, false},
    {"BitBtn5", TKind::ColouredButton, "GetSum", 432, 184, 81, 33, 13, true, "blue", false, true,
     false},
    {"CheckBox1", TKind::CheckBox, "SaveToFile", 392, 360, 113, 26, 13, true, "", true, true,
     false},
    {"Edit1", TKind::Edit, "", 432, 232, 73, 26, 13, false, "", true, true, false},
    {"BitBtn4", TKind::ColouredButton, "Start", 432, 272, 81, 41, 16, true, "red", false, true,
     false},
    {"BitBtn6", TKind::ColouredButton, "Clear Log", 431, 144, 81, 33, 13, true, "red", false, true,
     false},
    {"CheckBox2", TKind::CheckBox, "Display", 432, 328, 113, 26, 13, true, "", true, true, true},
    {"BitBtn7", TKind::Button, "Test", 312, 328, 33, 21, 11, false, "", true, false, false},
};

// Turns a colour into text that reads well in a failed check: 0,0,255 gives "blue", 255,0,0 gives
// "red", and anything else its three numbers, such as "192,220,192".
std::string ColourName(const form::TColour& colour) {
    if (colour.red == 0 && colour.green == 0 && colour.blue == 255) {
        return "blue";
    }
    if (colour.red == 255 && colour.green == 0 && colour.blue == 0) {
        return "red";
    }
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue);
}

TEST(Design, EveryControlInItsOrderWithItsPlaceFontColourAndFirstState) {
    // Has to end the test on failure, because the loop below indexes kRows all the way up to
    // kControlCount.
    ASSERT_EQ(std::size(kRows), static_cast<size_t>(form::kControlCount));
    for (int i = 0; i < form::kControlCount; ++i) {
        const Row& row = kRows[i];
        const form::TControlDesign& design = form::kControls[i];
        // Adds the control's name to each failure in this pass; the checks themselves print only
        // the differing values.
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(design.name, row.name);
        EXPECT_EQ(design.kind, row.kind);
        EXPECT_STREQ(design.text, row.text);
        EXPECT_EQ(design.left, row.left);
        EXPECT_EQ(design.top, row.top);
        EXPECT_EQ(design.width, row.width);
        EXPECT_EQ(design.height, row.height);
        EXPECT_EQ(design.fontPixels, row.fontPixels);
        EXPECT_EQ(design.bold, row.bold);
        // Rows of other kinds hold an empty colour name, which ColourName never returns, so the
        // comparison can hold for coloured buttons only.
        if (row.kind == TKind::ColouredButton) {
            EXPECT_EQ(ColourName(design.caption), row.caption);
        }
        EXPECT_EQ(design.enabled, row.enabled);
        EXPECT_EQ(design.visible, row.visible);
        EXPECT_EQ(design.checked, row.checked);
        // The index is used as the TControl value here, so this check also relies on the
        // enumerators following the table's order.
        EXPECT_EQ(form::IsButton(static_cast<form::TControl>(i)),
                  row.kind == TKind::Button || row.kind == TKind::ColouredButton);
    }
}

// A screen reader names a button or a check box by its caption; the text boxes show none.
TEST(Design, TheBoxesWithoutACaptionHaveANameForScreenReaders) {
    for (int i = 0; i < form::kControlCount; ++i) {
        const form::TControlDesign& design = form::kControls[i];
        const bool captionless = design.kind == TKind::Memo || design.kind == TKind::Edit;
        // Compares two truth values and so fails both ways: for a memo or edit without a name, and
        // for a button, check box or combo box that has one.
        EXPECT_EQ(design.accessibleName != nullptr, captionless) << design.name;
    }
    // Looked up by enumerator and not by loop index, which ties Memo1, Edit1 and IN_CMD to their
    // own entries.
    EXPECT_STREQ(form::kControls[form::Memo1].accessibleName, "Transcript");
    EXPECT_STREQ(form::kControls[form::Edit1].accessibleName, "Total");
    EXPECT_STREQ(form::kControls[form::IN_CMD].accessibleName, "Capture file");
}

TEST(Design, TheWindowTheTickAndThePortList) {
    EXPECT_EQ(form::kClientWidth, 520);
    EXPECT_EQ(form::kClientHeight, 396);
    EXPECT_EQ(form::kDefaultFontPixels, 11);
    EXPECT_EQ(ColourName(form::kTranscriptBackground), "192,220,192");
    EXPECT_EQ(ColourName(form::kTranscriptText), "0,0,0");
    // At this interval 12 ticks last 1.2 seconds and 30 ticks last 3, so a change here stretches
    // or shortens waits that are counted in ticks.
    EXPECT_EQ(form::kTickInterval, std::chrono::milliseconds(100));
    EXPECT_EQ(form::kComboVisibleItems, 16);
    EXPECT_EQ(form::kComboItemHeight, 20);
    ASSERT_EQ(form::PortNames().size(), 32u);
    for (int n = 1; n <= 32; ++n) {
        // Port n sits at index n - 1: COM1 at 0, COM32 at 31. The size check above keeps this from
        // reading past the end.
        EXPECT_EQ(form::PortNames()[n - 1], "COM" + std::to_string(n));
    }
}

}  // namespace
