/*
 * Calls parseOptions with argument lists and checks the values it returns, or the
 * std::invalid_argument it throws for a list it cannot use.
 */
#include <gtest/gtest.h>

#include "options.h"

namespace trelvik::sim {
namespace {

TEST(Options, DefaultsAndValues) {
    const Options d = parseOptions({});
    EXPECT_EQ(d.generate, 500u);
    EXPECT_EQ(d.blockBytes, 2000u);
    EXPECT_EQ(d.seed, 1u);
    EXPECT_EQ(d.tag, 0x5A);
    EXPECT_EQ(d.testReplies, 1);
    EXPECT_FALSE(d.fullSpeed);
    EXPECT_EQ(d.shape, RecordShape::Nmea);
    EXPECT_EQ(d.intervalSeconds, 1);

    // A repeated --silent-on adds to a set instead of replacing the earlier value. --late-ms is
    // stored in microseconds, so 250 becomes 250000. The tag may be hexadecimal or decimal.
    const Options o = parseOptions({"--tag", "0x7f", "--silent-on", "2", "--silent-on", "9",
                                    "--late-ms", "250", "--block-bytes", "2032", "--link", "/x/y"});
    EXPECT_EQ(o.tag, 0x7F);
    EXPECT_EQ(o.faults.silentOn, (std::set<std::uint64_t>{2, 9}));
    EXPECT_EQ(o.faults.lateUs, 250'000);
    EXPECT_EQ(o.blockBytes, 2032u);
    EXPECT_EQ(o.link, "/x/y");
    EXPECT_EQ(parseOptions({"--tag", "200"}).tag, 200);
    EXPECT_EQ(parseOptions({"--records-shape", "csv"}).shape, RecordShape::Csv);
    EXPECT_EQ(parseOptions({"--records-shape", "nmea"}).shape, RecordShape::Nmea);
    EXPECT_EQ(parseOptions({"--interval", "60"}).intervalSeconds, 60);
}

TEST(Options, RejectsWhatItCannotUse) {
    // The numbers sit just outside the limits: 2032 is accepted above and 2033 refused here, as
    // with 60 and 61 for the interval. --records excludes the options that shape a generated
    // track, and the last two entries show that the order of the two does not matter.
    const std::vector<std::vector<std::string>> bad = {
        {"--tag", "256"},
        {"--tag", "0x"},
        {"--block-bytes", "2033"},
        {"--block-bytes", "0"},
        {"--generate", "-1"},
        {"--generate", "12abc"},
        {"--records"},
        {"--frobnicate"},
        {"--silent-on", "0"},
        {"--records", "f", "--generate", "3"},
        {"--records-shape", "gpx"},
        {"--records-shape", "CSV"},
        {"--records-shape"},
        {"--interval", "0"},
        {"--interval", "61"},
        {"--records", "f", "--records-shape", "csv"},
        {"--interval", "5", "--records", "f"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(parseOptions(args), std::invalid_argument) << args[0];
    }
}

}  // namespace
}  // namespace trelvik::sim
