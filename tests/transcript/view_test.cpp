// What both windows do with their view: follow the end, bring a row into view, and tell a
// double and a triple click.

#include <gtest/gtest.h>

#include <string>

#include "transcript/clicks.h"
#include "transcript/fixed_measure.h"
#include "transcript/scrolling.h"

namespace {

// The expected value is rows minus rows in view, held at 0 when all rows fit: 11 - 10 is 1 and 500
// - 10 is 490. The 0 and 10 case matters because a plain unsigned subtraction would wrap to a huge
// top.
TEST(Scrolling, TheLastRowComesUpToTheBottomAndNoFurther) {
    EXPECT_EQ(LowestTop(0, 10), 0u);
    EXPECT_EQ(LowestTop(10, 10), 0u);
    EXPECT_EQ(LowestTop(11, 10), 1u);
    EXPECT_EQ(LowestTop(500, 10), 490u);
}

// Whether the view was at the end is judged against the lowest top before the change, and only
// then is the new lowest applied. A top beyond the old lowest (50 against 40) still counts as at
// the end. A view that stays is still limited to the new lowest, so 3 becomes 0 once the rows are
// gone.
TEST(Scrolling, AViewAtTheEndFollowsItAndAnyOtherStays) {
    struct Case {
        const char* name;
        size_t top, lowestBefore, lowest, then;
    };
    const Case cases[] = {
        {"at the end, lines added", 40, 40, 55, 55},
        {"past the end, as after a shrink", 50, 40, 55, 55},
        {"scrolled up, lines added", 3, 40, 55, 3},
        {"at the top of a view that had nothing to scroll", 0, 0, 12, 12},
        {"scrolled up, then cleared", 3, 40, 0, 0},
        {"at the end, then cleared", 40, 40, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TopAfterChange(c.top, AtEnd(c.top, c.lowestBefore), c.lowest), c.then) << c.name;
    }
}

// A view of three rows at the wrapped transcript: each row is shown by scrolling as little as
// shows it.
TEST(Scrolling, ARowIsBroughtIntoViewByScrollingAsLittleAsShowsIt) {
    struct Case {
        const char* name;
        size_t row, top, rowsInView, then;
    };
    // A row below the view becomes its last row, so the top is row - rowsInView + 1: 7 - 3 + 1 is
    // 5, and 40 - 3 + 1 is 38. A row above the view becomes the top itself. With no rows in view
    // the height is taken as 1, giving 9 instead of 10.
    const Case cases[] = {
        {"already in view", 5, 4, 3, 4}, {"the view's last row", 6, 4, 3, 4},
        {"one below", 7, 4, 3, 5},       {"far below", 40, 4, 3, 38},
        {"above", 1, 4, 3, 1},           {"a view of no rows counts one", 9, 4, 0, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TopShowing(c.row, c.top, c.rowsInView), c.then) << c.name;
    }
    TTestTranscript x;
    x.t.Add("short");
    x.t.Add(std::string(25, 'x'));  // rows 1 to 3
    x.t.Add("end");
    x.t.MeasureRows();
    // The last position lies in "end", which is row 4 after one short row and three wrapped ones.
    // Two rows in view then give 4 - 2 + 1 = 3.
    EXPECT_EQ(TopShowing(x.t.RowNumberOf(x.t.Length() - 1), 0, 2), 3u);
}

TEST(Clicks, APressSoonAfterADoubleClickAndNearItIsATripleClick) {
    const TClickLimits limits{500, 4, 3};
    struct Case {
        const char* name;
        bool doubleClicked;
        long long ms;
        long x, y;
        bool triple;
    };
    // The double click is at 1000 ms on (100, 50), and the limits themselves still count: 1500 ms,
    // 4 across and 3 down pass, while 1501 ms, 5 across or 4 down fail.
    const Case cases[] = {
        {"at once, on the spot", true, 1000, 100, 50, true},
        {"at the time limit and the edge of the box", true, 1500, 104, 53, true},
        {"too late", true, 1501, 100, 50, false},
        {"too far across", true, 1100, 95, 50, false},
        {"too far down", true, 1100, 100, 54, false},
        {"the clock went back", true, 900, 100, 50, false},
        {"no double click before", false, 1000, 100, 50, false},
    };
    for (const auto& c : cases) {
        TTripleClick clicks;
        if (c.doubleClicked) {
            clicks.DoubleClicked(1000, 100, 50);
        }
        EXPECT_EQ(clicks.Press(c.ms, c.x, c.y, limits), c.triple) << c.name;
    }
    TTripleClick clicks;
    clicks.DoubleClicked(1000, 100, 50);
    EXPECT_TRUE(clicks.Press(1100, 100, 50, limits));
    // This press is still within 500 ms of the double click and on the same spot, so it can fail
    // only because the press before it used the double click up.
    EXPECT_FALSE(clicks.Press(1200, 100, 50, limits)) << "a fourth press starts afresh";
}

TEST(Clicks, ADoubleClickSelectsTheWordAndNothingOnALineEnd) {
    TTestTranscript x;
    EXPECT_FALSE(x.t.DoubleClickAt(0)) << "nothing to select";
    x.t.Add("alpha beta");
    x.t.Add("");
    x.t.Add("gamma");
    // Positions run on over line ends: "alpha beta" takes 0 to 9, its line end is 10, the empty
    // line is 11 and "gamma" starts at 12. Position 7 is therefore inside "beta".
    EXPECT_TRUE(x.t.DoubleClickAt(7));
    EXPECT_EQ(x.t.SelectedText(), u"beta");
    EXPECT_FALSE(x.t.DoubleClickAt(10)) << "the line end";
    EXPECT_FALSE(x.t.DoubleClickAt(11)) << "an empty line";
    EXPECT_EQ(x.t.SelectedText(), u"beta") << "the selection stays";
    EXPECT_FALSE(x.t.DoubleClickAt(x.t.Length()));
    EXPECT_TRUE(x.t.DoubleClickAt(13));
    EXPECT_EQ(x.t.SelectedText(), u"gamma");
    EXPECT_TRUE(x.t.SelectLineAt(8)) << "then a triple click";
    EXPECT_EQ(x.t.SelectedText(), u"alpha beta");
}

}  // namespace
