// The same text wraps at the same places on both desktops, given the same widths: the shell
// only measures, so neither the scale of its units nor the order in which it asks for rows
// (all at once, the view at the end first, or a few lines at idle) moves a break.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "transcript/fixed_measure.h"

namespace {

// Every row of the transcript, as positions where it begins and ends.
std::vector<TRange> AllRows(const TTranscript& t) {
    std::vector<TRange> rows;
    for (size_t position = 0; position < t.Length(); position = t.RowBounds(position).second) {
        rows.push_back(t.RowBounds(position));
    }
    return rows;
}

// The same widths in units `scale` times as small, as at another DPI.
class TScaledMeasure : public IRowMeasure {
public:
    TScaledMeasure(const IRowMeasure& columns, double scale) : columns_(columns), scale_(scale) {}
    double Width(std::u16string_view run) const override { return columns_.Width(run) * scale_; }
    double RowWidth() const override { return columns_.RowWidth() * scale_; }

private:
    const IRowMeasure& columns_;
    double scale_;
};

struct Desktop {
    const char* name;
    double scale;  // units per column: 1 at 96 DPI, 1.5 at 144
    std::function<void(const TTranscript&)> askForRows;
};

TEST(SameWraps, TheSameTextWrapsAtTheSamePlacesGivenTheSameWidths) {
    const std::vector<std::string> lines = {
        "2026-12-16,08:15:10,N52.37021,E004.89012,12.4",
        "$GPGGA,081510.00,5222.2126,N 00453.7100,E 1 08 0.9,12.4,M",
        std::string(70, 'x'),
        "",
        "words that wrap\tand a tab",
        "caf\xC3\xA9 na\xC3\xAFve WWW iii WWW",
        "End... Readlly Clear Track Log?",
    };
    const Desktop desktops[] = {
        {"all at once", 1, [](const TTranscript& t) { t.MeasureRows(); }},
        {"144 DPI, all at once", 1.5, [](const TTranscript& t) { t.MeasureRows(); }},
        {"the end first, as a view that follows it", 1.5,
         [](const TTranscript& t) {
             t.MeasureLastRows(3);
             t.MeasureRowsFrom(2, 2);
             t.MeasureRows();
         }},
        {"a line at a time, at idle", 1,
         [](const TTranscript& t) {
             while (t.MeasureSomeRows(1)) {
             }
         }},
    };
    std::vector<TRange> first;
    for (const Desktop& d : desktops) {
        SCOPED_TRACE(d.name);
        TUtf8OrLatin1 decoder;
        // Rows of 16 columns; 'W' takes two, 'i' half of one.
        const TFixedMeasure columns(16, {{u'W', 2}, {u'i', 0.5}});
        const TScaledMeasure measure(columns, d.scale);
        TTranscript t(decoder, measure);
        for (const std::string& line : lines) {
            t.Add(line);
        }
        d.askForRows(t);
        ASSERT_TRUE(t.RowsMeasured());
        const std::vector<TRange> rows = AllRows(t);
        if (first.empty()) {
            first = rows;
            // The first line has no space: it breaks every 16 columns.
            ASSERT_GE(rows.size(), 3u);
            EXPECT_EQ(rows[0], TRange(0, 16));
            EXPECT_EQ(rows[1], TRange(16, 32));
            continue;
        }
        EXPECT_EQ(rows, first);
    }
}

}  // namespace
