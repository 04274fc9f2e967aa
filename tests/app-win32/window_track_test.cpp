// The track behind the transcript's menu in the Windows window: the items and their keys, the
// Track window growing with a download's blocks, Save As against trelvik-cli's export of the
// same records, Open of a capture, the capture never the target, nothing to show, and what a
// screen reader reads.

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/form1.h"
#include "app/win32/track_controls.h"
#include "app/win32/track_window.h"
#include "support/temp_dir.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"
#include "track/nmea_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace form1_design;

// Drives the track code of a real TForm1 without opening a dialog: a test queues answers here, the
// code under test takes them in order, and whatever it offers, reports or hands over is recorded
// for the test to check. The fixture feeds made-up NMEA blocks straight to the form's track
// controls as began, blocks, ended, then reads back window texts, pixels, menu items and saved
// files. Answers must be queued before the action that asks for them.
class ScriptedTrackDialogs : public ITrackDialogs {
public:
    std::optional<std::string> AskOpenFileName(HWND) override { return Next(openAnswers); }
    std::optional<TTrackSaveAnswer> AskSaveTrack(HWND, const std::string& fileName) override {
        // Recorded before the answer is taken, so a request that gets no answer still counts as
        // offered.
        offered.push_back(fileName);
        return Next(saveAnswers);
    }
    void ShowError(HWND, const std::string&, const std::string& text) override {
        errors.push_back(text);
    }
    bool OpenWithDesktop(HWND, const std::string& path) override {
        handedOver.push_back(path);
        // Reports success without starting any program.
        return true;
    }
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
        // An empty queue answers nullopt, since front() on an empty deque is undefined. The queues
        // hold optionals, so a test can also queue a nullopt between two answers.
        if (answers.empty()) {
            return std::nullopt;
        }
        // Copied out, because pop_front destroys the element that a reference would point to.
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<TTrackSaveAnswer>> saveAnswers;
    std::vector<std::string> offered, errors, handedOver;
};

// `count` fixes a second apart walking north-east, as GGA and RMC lines of a block's record
// text: the last without a line end, as the exchange raises it.
std::string Fixes(int first, int count) {
    std::string text;
    // The index sets both time and place, so Fixes(10, 10) carries on where Fixes(0, 10) stopped.
    // For i = 100 the time is 120140, the latitude 4700.0300 and the longitude 00800.0400.
    for (int i = first; i < first + count; ++i) {
        // The fractions keep four digits up to i = 2499; past that, i * 4 needs a fifth and the
        // longitude would jump back. The largest index used here is 302.
        char time[16], lat[16], lon[16];
        std::snprintf(time, sizeof time, "12%02d%02d", i / 60 % 60, i % 60);
        std::snprintf(lat, sizeof lat, "4700.%04d", i * 3);
        std::snprintf(lon, sizeof lon, "00800.%04d", i * 4);
        // Both lines of a fix carry the same time and place and count as one point. Only the RMC
        // line has a date, 040127, which is 4 January 2027.
        text += WithChecksum(std::string("GPGGA,") + time + "," + lat + ",N," + lon +
                             ",E,1,08,1.0," + std::to_string(400 + i % 7) + ".0,M,48.0,M,,") +
                "\r\n";
        text += WithChecksum(std::string("GPRMC,") + time + ",A," + lat + ",N," + lon +
                             ",E,3.5,45.0,040127,,") +
                "\r\n";
    }
    // Needs a count of at least 1: on an empty text the subtraction would wrap round to a huge
    // size.
    text.resize(text.size() - 2);  // a block's last record ends with the block
    return text;
}

// Sends a key press straight to the view with the modifiers marked as held in this thread's
// keyboard table. SendMessageW returns only after the key is handled, so the table can be put back
// right after it.
void KeyWith(HWND view, WPARAM key, std::initializer_list<BYTE> modifiers) {
    BYTE state[256];
    GetKeyboardState(state);
    BYTE old[256];
    std::copy(std::begin(state), std::end(state), old);
    for (const BYTE m : modifiers) {
        // The high bit of an entry means that the key is down.
        state[m] = 0x80;
    }
    SetKeyboardState(state);
    SendMessageW(view, WM_KEYDOWN, key, 0);
    // Without this, later keys in the same thread would still be read with Ctrl or Shift held.
    SetKeyboardState(old);
}

// The program's path as the build names it, for the command interpreter under Wine.
std::string CliProgram() {
    std::string path = TRELVIK_CLI_PATH;
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
    }
    // The command interpreter takes a slash as the start of an option. With the drive added above,
    // /b/cli ends as Z:\b\cli.
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Reads in binary, so that line ends count in comparisons. A file that cannot be opened gives an
// empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The items of the menu open now, read while it is open and then closed.
std::vector<std::wstring> openMenuItems;
// Timer callback that runs inside the menu's own message loop, while the call that opened the menu
// is still waiting.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    // The menu is not up yet: the timer is left running and tries again at its next tick.
    if (popup == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = L"";
        // Made afresh for each item, because the call overwrites cch with the length of the text
        // it found.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 127;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        // A separator becomes "-" and a greyed item gets "|off" after its text, as in
        // "&Copy\tCtrl+C|off".
        openMenuItems.push_back((info.fType & MFT_SEPARATOR)
                                    ? L"-"
                                    : std::wstring(text) +
                                          ((info.fState & MFS_GRAYED) ? L"|off" : L""));
    }
    // Ends the menu's loop, which lets the SendMessageW in MenuItems return.
    EndMenu();
}

class Win32Track : public testing::Test {
protected:
    Win32Track() : form(MakeScriptedForm(dialogs)), view(form->Control(Memo1)) {
        auto owned = std::make_unique<ScriptedTrackDialogs>();
        // The form takes ownership on the next line; this plain pointer is kept so that tests can
        // still queue answers and read the records.
        trackDialogs = owned.get();
        form->Track().SetDialogs(std::move(owned));
    }
    TTrackControls& Track() { return form->Track(); }
    // Figures and Status use this pointer unchecked, so a test must have the window shown before
    // calling them.
    TTrackWindow* Window() { return Track().Window(); }
    std::string Figures() { return Narrow(WindowText(Window()->Figures())); }
    std::string Status() { return Narrow(WindowText(Window()->Status())); }
    // A download as the exchange tells it: began, its blocks, ended.
    void Download(const std::vector<std::string>& blocks) {
        Track().DownloadBegan();
        for (const std::string& block : blocks) {
            Track().BlockCame(block, block.size());
            // Lets the window handle the messages a block caused before the next one comes.
            Pump(*form);
        }
        Track().DownloadEnded(com::TDownloadEnd::EndLine);
        Pump(*form);
    }
    std::vector<std::wstring> MenuItems() {
        openMenuItems.clear();
        // Set before the menu opens, since the next call does not return until the menu is closed.
        // Without a window the timer gets an id of its own, which the callback receives and kills.
        SetTimer(nullptr, 0, 20, ReadOpenMenu);
        // The position -1, -1 is how Windows marks a menu asked for by keyboard.
        SendMessageW(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), MAKELPARAM(-1, -1));
        return openMenuItems;
    }

    // Must stay above form: MakeScriptedForm fills it while form is being initialised, and a later
    // turn would reset it to null.
    ScriptedDialogs* dialogs = nullptr;
    ScriptedTrackDialogs* trackDialogs = nullptr;
    std::unique_ptr<TForm1> form;
    // Must stay below form, whose control it is initialised from.
    HWND view;
};

TEST_F(Win32Track, TheTranscriptsMenuEndsWithTheTrackItems) {
    const std::vector<std::wstring> empty{L"&Copy\tCtrl+C|off",
                                          L"Copy all",
                                          L"-",
                                          L"Select &All\tCtrl+A|off",
                                          L"-",
                                          L"Show &Track\tCtrl+T",
                                          L"Save Track &As...\tCtrl+Shift+S|off"};
    EXPECT_EQ(MenuItems(), empty);
    Download({Fixes(0, 4)});
    std::vector<std::wstring> withTrack = empty;
    // A track to save changes the last item alone.
    withTrack.back() = L"Save Track &As...\tCtrl+Shift+S";
    EXPECT_EQ(MenuItems(), withTrack);
}

TEST_F(Win32Track, CtrlTShowsTheWindowWithNothingToShow) {
    KeyWith(view, 'T', {VK_CONTROL});
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Window()->Handle()));
    EXPECT_EQ(WindowText(Window()->Handle()), L"Track");
    EXPECT_EQ(GetWindow(Window()->Handle(), GW_OWNER), form->Handle()) << "owned, not modal";
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    EXPECT_EQ(Status(), "Nothing to show: no track downloaded or opened yet.");
    EXPECT_FALSE(IsWindowVisible(Window()->Figures()));
    EXPECT_FALSE(IsWindowEnabled(Window()->SaveButton()));
    KeyWith(view, 'S', {VK_CONTROL, VK_SHIFT});
    EXPECT_TRUE(trackDialogs->offered.empty()) << "no dialog for nothing";
    // Status V marks a fix as not valid, so records did come but hold no point, which has its own
    // message.
    Download({WithChecksum("GPRMC,120000,V,,,,,,,040127,,")});
    EXPECT_EQ(Status(), "Nothing to show: no valid fix in the records.");
    // Closing only hides it; the window stays as it was.
    SendMessageW(Window()->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(Window()->Handle()));
    EXPECT_TRUE(IsWindow(form->Handle()));
}

TEST_F(Win32Track, GrowsBlockByBlockAndStartBeginsAnew) {
    Track().ShowTrack();
    Track().DownloadBegan();
    Pump(*form);
    EXPECT_EQ(Status(), "Nothing to show: no records came.");
    Track().BlockCame(Fixes(0, 10), 0);
    // While the download runs the count trails by one: 10 fixes show 9 points, 20 give 19, and
    // DownloadEnded brings the full 20.
    EXPECT_TRUE(WaitFor(*form, [&] { return Figures().rfind("Points: 9\r\n", 0) == 0; }))
        << Figures();
    Track().BlockCame(Fixes(10, 10), 0);
    EXPECT_EQ(Track().Track().Drawing().PointCount(), 19u);
    Track().DownloadEnded(com::TDownloadEnd::EndLine);
    EXPECT_EQ(Figures().rfind("Points: 20\r\nSegments: 1\r\n", 0), 0u) << Figures();
    // Twenty fixes a second apart span 19 intervals.
    EXPECT_NE(Figures().find("Duration: 19 s"), std::string::npos) << Figures();
    EXPECT_TRUE(IsWindowEnabled(Window()->SaveButton()));
    // The picture shows the start mark in green and the end mark in red.
    RedrawWindow(Window()->View(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(Window()->View());
    const auto start = *Track().Track().Drawing().StartMark();
    const auto end = *Track().Track().Drawing().EndMark();
    const COLORREF atStart = GetPixel(dc, start.x, start.y), atEnd = GetPixel(dc, end.x, end.y);
    ReleaseDC(Window()->View(), dc);
    EXPECT_GT(GetGValue(atStart), 120) << std::hex << atStart;
    EXPECT_GT(GetRValue(atEnd), 150) << std::hex << atEnd;

    // The count is 4 and not 24, so the earlier points are gone.
    Download({Fixes(100, 4)});
    EXPECT_EQ(Figures().rfind("Points: 4\r\n", 0), 0u) << "a new Start begins a new track";
}

// The files Save As writes are trelvik-cli export's of the same records.
TEST_F(Win32Track, SaveAsWritesWhatTheTerminalProgramExportsAndNeverTheCapture) {
    TempDir dir;
    const fs::path capture = dir.Path() / "walk.TXT";
    std::string records;
    std::vector<std::string> blocks;
    for (int b = 0; b < 5; ++b) {
        blocks.push_back(Fixes(b * 10, 10));
        records += blocks.back() + "\r\n";  // as the capture file holds them
    }
    dialogs->saveAnswers.push_back(capture.string());
    Click(form->Control(CheckBox1));  // "SaveToFile", confirmed in the dialog
    ASSERT_EQ(form->Core().CaptureFileName, capture.string());
    { std::ofstream(capture, std::ios::binary) << records; }
    Download(blocks);

    struct Type {
        track::TTrackFileType type;
        const char* option;
        const char* extension;
    };
    const Type types[] = {{track::TTrackFileType::Gpx, "--gpx", ".gpx"},
                          {track::TTrackFileType::Kml, "--kml", ".kml"},
                          {track::TTrackFileType::GeoJson, "--geojson", ".geojson"},
                          {track::TTrackFileType::Csv, "--csv", ".csv"}};
    fs::create_directory(dir.Path() / "cli");
    for (const Type& t : types) {
        const fs::path saved = dir.Path() / (std::string("walk") + t.extension);
        // The answer has no extension; the chosen type adds it, so "walk" with Gpx is expected as
        // walk.gpx.
        trackDialogs->saveAnswers.push_back(
            TTrackSaveAnswer{(dir.Path() / "walk").string(), t.type});
        KeyWith(view, 'S', {VK_CONTROL, VK_SHIFT});
        ASSERT_TRUE(fs::exists(saved)) << saved;
        const fs::path exported = dir.Path() / "cli" / (std::string("walk") + t.extension);
        const std::string command = std::string("\"") + CliProgram() + "\" export \"" +
                                    capture.string() + "\" " + t.option + " \"" +
                                    exported.string() + "\" >NUL";
        // The outer quotes are for the command interpreter, which strips the first and last quote
        // of such a line and would otherwise break the quoted paths.
        ASSERT_EQ(std::system(("\"" + command + "\"").c_str()), 0) << command;
        EXPECT_EQ(Slurp(saved), Slurp(exported)) << t.extension;
    }
    EXPECT_EQ(trackDialogs->offered.front(), (dir.Path() / "walk.gpx").string());
    EXPECT_TRUE(trackDialogs->errors.empty());

    // The capture itself is never the target, by any spelling.
    const std::string before = Slurp(capture);
    // The same file as given, in other letter case, which Windows treats as the same name, and
    // through a "." step.
    for (const std::string& target : {capture.string(), (dir.Path() / "WALK.txt").string(),
                                      (dir.Path() / "." / "walk.TXT").string()}) {
        trackDialogs->saveAnswers.push_back(TTrackSaveAnswer{target, track::TTrackFileType::Gpx});
        EXPECT_FALSE(Track().SaveAs()) << target;
        EXPECT_EQ(Slurp(capture), before) << target;
    }
    // One error for each refused target.
    EXPECT_EQ(trackDialogs->errors.size(), 3u);

    // One click hands the last good file to the system's program.
    Track().ShowTrack();
    ASSERT_TRUE(IsWindowEnabled(Window()->ShowSavedButton()));
    Click(Window()->ShowSavedButton());
    // The CSV file was the last one saved; the three refusals after it did not take its place.
    EXPECT_EQ(trackDialogs->handedOver,
              std::vector<std::string>{(dir.Path() / "walk.csv").string()});

    // Open of the capture shows the track the download showed.
    const std::string downloaded = Figures();
    // Puts another track in the window, so that the final comparison cannot pass on figures left
    // from before.
    Download({Fixes(300, 3)});
    ASSERT_NE(Figures(), downloaded);
    trackDialogs->openAnswers.push_back(capture.string());
    Click(Window()->OpenButton());
    EXPECT_EQ(Figures(), downloaded);
}

TEST_F(Win32Track, AScreenReaderReadsTheWindowAndItsFigures) {
    Download({Fixes(0, 5)});
    Track().ShowTrack();
    Pump(*form);
    // Asks a window's accessible object for its value or its name. The checks inside are EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    const auto read = [](HWND window, bool value) {
        IAccessible* accessible = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&accessible)),
                  S_OK);
        if (accessible == nullptr) {
            return std::wstring();
        }
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        // Means the object itself and not one of its children.
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (value) {
            accessible->get_accValue(self, &text);
        } else {
            accessible->get_accName(self, &text);
        }
        // A missing text comes back as null, which a wstring must not be built from.
        std::wstring result = text ? text : L"";
        // The caller owns the returned string and the object's reference, and gives back both;
        // SysFreeString accepts null.
        SysFreeString(text);
        accessible->Release();
        return result;
    };
    EXPECT_EQ(read(Window()->Handle(), false), L"Track");
    EXPECT_EQ(read(Window()->Figures(), false), L"Figures:");
    EXPECT_EQ(Narrow(read(Window()->Figures(), true)).rfind("Points: 5\r\nSegments: 1\r\n", 0), 0u);
}

}  // namespace
