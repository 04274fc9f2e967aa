// The error box text, the application title and the regional date and time.

#include <gtest/gtest.h>

#include <regex>

#include "platform/app_title.h"
#include "platform/error_box.h"
#include "platform/exceptions.h"
#include "platform/regional.h"

namespace {

using namespace platform;

TEST(ErrorBox, FullStopIsAddedWhenTheLastCharacterSortsAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Error opening serial port", "Error opening serial port."},
        {"File handle is not a comm handle ", "File handle is not a comm handle "},
        {"I/O error 32", "I/O error 32."},
        {"Already stopped.", "Already stopped."},
        {"Why!", "Why!"},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ErrorBoxText(text), shown) << '"' << text << '"';
    }
}

class RecordingDialogs : public IDialogs {
public:
    void ShowError(const std::string& t, const std::string& text) override {
        title = t;
        shown = text;
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> AskSaveFileName(const SaveDialogRequest&) override { return {}; }
    std::string title, shown;
};

TEST(ErrorBox, HandlerFailureIsShownAndTheRestSkipped) {
    RecordingDialogs dialogs;
    bool rest = false;
    RunHandler(dialogs, "trelvik", [&] {
        throw Exception("Disk full");
        rest = true;
    });
    EXPECT_EQ(dialogs.title, "trelvik");
    EXPECT_EQ(dialogs.shown, "Disk full.");
    EXPECT_FALSE(rest);
}

TEST(ApplicationTitle, ProgramNameCutAtTheFirstFullStopAndLowered) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/trelvik", "trelvik"},
        {"C:/Tools/TRELVIK.EXE", "Trelvik"},
        {"/opt/a.b/Trelvik.v2.bin", "Trelvik"},
        {"tReLvIk", "trelvik"},
        {"Trelvik", "Trelvik"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitleFromPath(path), title) << path;
    }
}

TEST(Regional, DateAndTimeFollowTheLocaleFormats) {
    // In the C locale the short date is %m/%d/%y and the long time %H:%M:%S.
    EXPECT_TRUE(std::regex_match(DateToStr(), std::regex(R"(\d\d/\d\d/\d\d)"))) << DateToStr();
    EXPECT_TRUE(std::regex_match(TimeToStr(), std::regex(R"(\d\d:\d\d:\d\d)"))) << TimeToStr();
}

}  // namespace
