// What the view hears of added lines: a line added outside a reply at once, the lines of a reply
// once, when its request is out.

#include <gtest/gtest.h>

#include <vector>

#include "transcript/fixed_measure.h"

namespace {

struct TTold {
    TRange added;
    TAddedWhen when;
    bool operator==(const TTold&) const = default;
};

// Records each call instead of drawing, in order, so comparing the whole vector also catches a
// call that is missing, doubled or early.
class TListeningView : public ITranscriptView {
public:
    void LinesAdded(TRange added, TAddedWhen when) override { told.push_back({added, when}); }
    std::vector<TTold> told;
};

class HeldLines : public testing::Test {
protected:
    HeldLines() { x.t.SetView(&view); }
    TTestTranscript x;
    TListeningView view;
};

TEST_F(HeldLines, ALineOutsideAReplyReachesTheViewAtOnceEachOnItsOwn) {
    x.t.Add("one");
    x.t.Add("two");
    // Ranges are begin and end positions with the line end as one unit: "one" and its '\n' take 0
    // to 4.
    const std::vector<TTold> expected = {{{0, 4}, TAddedWhen::Now}, {{4, 8}, TAddedWhen::Now}};
    EXPECT_EQ(view.told, expected);
}

TEST_F(HeldLines, TheLinesOfAReplyReachTheViewOnlyOnceItsRequestIsOutAndTogether) {
    x.t.Add("before");
    // Drops the call for "before", so the checks below see the held lines alone.
    view.told.clear();
    x.t.AddHeld("alpha");
    x.t.AddHeld("beta\r\ngamma");
    EXPECT_EQ(view.told, std::vector<TTold>{}) << "told before the request";
    EXPECT_TRUE(x.t.HoldsLines());
    EXPECT_EQ(x.t.Length(), 7u + 6 + 5 + 6) << "the text holds them meanwhile";
    x.t.ReleaseHeld();
    // One range spans three lines from two calls: it starts after the 7 units of "before" and ends
    // at 7 + 6 + 5 + 6 = 24.
    const std::vector<TTold> expected = {{{7, 24}, TAddedWhen::AfterRequest}};
    EXPECT_EQ(view.told, expected);
    EXPECT_FALSE(x.t.HoldsLines());
    x.t.ReleaseHeld();
    EXPECT_EQ(view.told, expected) << "told twice";
}

TEST_F(HeldLines, ALineOutsideAReplyBringsTheHeldLinesWithIt) {
    x.t.AddHeld("held");
    x.t.Add("End... ");
    x.t.ReleaseHeld();
    // "held" takes 5 units and "End... " 8, so one range up to 13 covers both, and the later
    // release has nothing left to tell.
    const std::vector<TTold> expected = {{{0, 13}, TAddedWhen::Now}};
    EXPECT_EQ(view.told, expected);
}

TEST_F(HeldLines, ClearingForgetsTheHeldLines) {
    x.t.AddHeld("held");
    x.t.Clear();
    x.t.ReleaseHeld();
    EXPECT_EQ(view.told, std::vector<TTold>{});
    x.t.Add("after");
    // The range starts at 0 again, as the clear emptied the text too.
    const std::vector<TTold> expected = {{{0, 6}, TAddedWhen::Now}};
    EXPECT_EQ(view.told, expected);
}

}  // namespace
