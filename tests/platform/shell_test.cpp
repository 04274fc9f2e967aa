// The error box text, the application title and the regional date and time.

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <ctime>

#include "platform/app_title.h"
#include "platform/error_box.h"
#include "platform/exceptions.h"
#include "platform/regional.h"

namespace {

using namespace platform;

TEST(ErrorBox, FullStopIsAddedWhenTheLastCharacterSortsAfterIt) {
    // In ASCII the full stop is 0x2E. '2' (0x32) and '/' (0x2F) come after it and get one added;
    // space, '!' and '-' (0x2D) come before it and do not. An empty text has no last character and
    // stays empty.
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

// Stands in for the real dialogs and keeps the last error shown. The questions get fixed answers,
// "no" and no file name, so nothing waits for a user.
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
    // The exception must not leave RunHandler. Its message goes to ShowError by way of the
    // full-stop rule, which is why "Disk full" arrives as "Disk full."
    RunHandler(dialogs, "trelvik", [&] {
        throw Exception("Disk full");
        rest = true;
    });
    EXPECT_EQ(dialogs.title, "trelvik");
    EXPECT_EQ(dialogs.shown, "Disk full.");
    EXPECT_FALSE(rest);
}

TEST(ApplicationTitle, ProgramNameCutAtTheFirstFullStopAndLowered) {
    // The folder goes first, so the dot in "a.b" cuts nothing. The first letter keeps its case and
    // the others are lowered: "TRELVIK" gives "Trelvik", "tReLvIk" gives "trelvik".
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

// The formats each locale defines, written out here rather than asked from the locale.
struct RegionalCase {
    const char* locale;
    const char* dateFormat;
    const char* timeFormat;
};

// GoogleTest finds this by argument lookup and names the locale in its messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const RegionalCase& c, std::ostream* os) {
    *os << c.locale;
}

class Regional : public testing::TestWithParam<RegionalCase> {
protected:
    void SetUp() override {
        // Copied into a string at once, because a later setlocale call may overwrite the text
        // behind the returned pointer.
        saved_ = setlocale(LC_TIME, nullptr);
        if (setlocale(LC_TIME, GetParam().locale) == nullptr) {
            // A skip here keeps the test body from running, but TearDown still runs. That does no
            // harm, as a refused setlocale changes nothing.
            GTEST_SKIP() << GetParam().locale << " is not installed (./test installs locales-all)";
        }
    }
    void TearDown() override { setlocale(LC_TIME, saved_.c_str()); }

private:
    std::string saved_;
};

std::string FormatLocalNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    // strftime returns 0 when the text does not fit, which gives an empty string here.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// The clock may pass a second or midnight during the call: it must show the time just
// before or just after.
template <typename Read>
void ExpectNowIn(const char* format, Read read) {
    const std::string before = FormatLocalNow(format);
    const std::string shown = read();
    const std::string after = FormatLocalNow(format);
    EXPECT_TRUE(shown == before || shown == after)
        << "shown " << shown << ", expected " << before << " or " << after;
}

TEST_P(Regional, DateIsTheShortDateOfToday) {
    ExpectNowIn(GetParam().dateFormat, DateToStr);
}

TEST_P(Regional, TimeIsTheLongTimeOfNow) {
    ExpectNowIn(GetParam().timeFormat, TimeToStr);
}

INSTANTIATE_TEST_SUITE_P(Locales, Regional,
                         testing::Values(RegionalCase{"C", "%m/%d/%y", "%H:%M:%S"},
                                         RegionalCase{"de_DE.UTF-8", "%d.%m.%Y", "%H:%M:%S"}),
                         [](const auto& info) {
                             std::string name = info.param.locale;
                             // Test names may not hold '.' or '-', so "de_DE.UTF-8" becomes
                             // "deDEUTF8". Two locales that differ only in such characters would
                             // get the same name, which GoogleTest refuses.
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

}  // namespace
