// The track behind the transcript's menu: the items and their keys, the Track window growing
// with a download whether or not it is shown or saved, the files Save As writes against
// trelvik-cli's export of the same records, Open of a capture, the capture never the target,
// and the window with nothing to show.

#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/qt/memo.h"
#include "app/qt/track_controls.h"
#include "app/qt/track_view.h"
#include "app/qt/track_window.h"
#include "app/window_on_a_line.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "track/nmea_lines.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the user at the track's dialogs: a test queues answers, and the code under test
// takes them from the front while every call but the open dialog's leaves a record to check. An
// empty queue answers like a cancelled dialog, so an unexpected question ends quietly instead of
// blocking the test in a modal loop.
class ScriptedTrackDialogs : public ITrackDialogs {
public:
    std::optional<std::string> AskOpenFileName() override { return Next(openAnswers); }
    std::optional<TTrackSaveAnswer> AskSaveTrack(const std::string& fileName) override {
        // Noted before the answer is taken, so even a cancelled dialog leaves a trace; an empty
        // `offered` therefore proves that no save dialog was asked for.
        offered.push_back(fileName);
        return Next(saveAnswers);
    }
    void ShowError(const std::string&, const std::string& text) override { errors.push_back(text); }
    // Reports success without starting anything, so that no desktop program opens during a test.
    bool OpenWithDesktop(const std::string& path) override {
        handedOver.push_back(path);
        return true;
    }
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
        // front() and pop_front() on an empty deque are undefined, hence the check. A queued
        // nullopt gives the caller the same result, so a test can also script a cancel between two
        // answers.
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<TTrackSaveAnswer>> saveAnswers;
    std::vector<std::string> offered, errors, handedOver;
};

// `count` fixes a second apart walking north-east, from fix `first`, each as GGA and RMC
// records of a block: '|' between the records, none after the last, as the logger sends them.
std::string Fixes(int first, int count) {
    // Everything follows from the fix number: fix 100 is at 12:01:40, latitude 4700.0300,
    // longitude 00800.0400, elevation 402.0 (100 % 7 is 2). Fix numbers must stay below 2500,
    // where i * 4 reaches 10000 and the four-digit fraction of the longitude would overflow into a
    // fifth digit.
    std::string records;
    for (int i = first; i < first + count; ++i) {
        char time[16], lat[16], lon[16];
        std::snprintf(time, sizeof time, "12%02d%02d", i / 60 % 60, i % 60);
        std::snprintf(lat, sizeof lat, "4700.%04d", i * 3);
        std::snprintf(lon, sizeof lon, "00800.%04d", i * 4);
        records += WithChecksum(std::string("GPGGA,") + time + "," + lat + ",N," + lon +
                                ",E,1,08,1.0," + std::to_string(400 + i % 7) + ".0,M,48.0,M,,") +
                   "|";
        records += WithChecksum(std::string("GPRMC,") + time + ",A," + lat + ",N," + lon +
                                ",E,3.5,45.0,040127,,") +
                   "|";
    }
    // Takes off the '|' after the last record. `count` must be at least 1, since pop_back() on an
    // empty string is undefined.
    records.pop_back();
    return records;
}

std::string Slurp(const fs::path& path) {
    return ReadFile(path.string());
}

// Runs a download by hand: the test plays the logger on the other end of the line, while the form
// asks and shows. The usual order is StartDownload(), some Block() calls, then EndDownload(), and
// it may be repeated within one test.
class TrackWindow : public WindowOnALine {
protected:
    TrackWindow() {
        // The form's track controls take ownership of the dialogs; the plain pointer kept here is
        // for queuing answers and reading records, and must not be deleted or used once the
        // controls are gone.
        auto owned = std::make_unique<ScriptedTrackDialogs>();
        trackDialogs = owned.get();
        form->Track().SetDialogs(std::move(owned));
        form->show();
        QApplication::setActiveWindow(form.get());
        form->Memo1->setFocus();
        // Focus arrives through the event loop, so it is waited for; the tests send their keys to
        // the transcript and count on its having the focus.
        EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == form->Memo1; }));
        OpenLine();
    }
    Bytes NextFrame() { return peer.Receive(13); }
    // "Start", its first reply, and the first data request.
    void StartDownload() {
        // Each request is read off the line before the next reply goes out. One left unread would
        // be taken by the next NextFrame() for its own, and the conversation would be a step out.
        form->BitBtn4->click();
        ASSERT_EQ(NextFrame().size(), 13u);
        Receive(ShortReply(0x5A, 0, 100));
        ASSERT_EQ(NextFrame().size(), 13u);
        ASSERT_EQ(form->BitBtn4->text(), "Stop");
    }
    // A block (of at most a dozen fixes, as a reply holds them), and the next request.
    void Block(uint8_t, const std::string& records) {
        // The request that follows shows that the form took the block and wants more. A failing
        // ASSERT leaves this helper alone, not the test that called it, so later failures may be
        // only its consequences.
        Receive(DataReply(0x5A, 0, 100, records));
        ASSERT_EQ(NextFrame().size(), 13u) << LastError();
    }
    // The same short reply that opens a download in StartDownload() ends it when it comes after
    // the blocks.
    void EndDownload() { Receive(ShortReply(0x5A, 0, 100)); }
    TTrackWindow* Window() { return form->Track().Window(); }
    QString Figures() { return Window()->Figures()->toPlainText(); }

    // The menu as right-click or a key opens it: each item's text and keys, "-" a separator.
    std::vector<std::string> MenuItems(const std::function<void()>& open) {
        // The timer is declared after `items` and so destroyed before it; its callback can't reach
        // a vector that is gone.
        std::vector<std::string> items;
        QTimer poll;
        // A menu may run its own event loop until it closes, in which case open() doesn't return
        // before then. The timer still fires inside that loop, reads the menu and closes it, which
        // lets open() come back.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !items.empty()) {
                return;
            }
            for (QAction* action : menu->actions()) {
                // An entry without a shortcut keeps its bar, as in "Copy all|", and a disabled one
                // gets "|off" at the end, as in "&Copy|Ctrl+C|off".
                items.push_back(action->isSeparator()
                                    ? "-"
                                    : action->text().toStdString() + "|" +
                                          action->shortcut().toString().toStdString() +
                                          (action->isEnabled() ? "" : "|off"));
            }
            menu->close();
        });
        poll.start(5);
        open();
        // Covers a menu that is shown without blocking: open() is back by then, but the timer may
        // not have seen the popup yet.
        EXPECT_TRUE(WaitFor([&] { return !items.empty(); }));
        return items;
    }

    ScriptedTrackDialogs* trackDialogs = nullptr;
};

TEST_F(TrackWindow, TheTranscriptsMenuEndsWithTheTrackItems) {
    const std::vector<std::string> empty{"&Copy|Ctrl+C|off",
                                         "Copy all|",
                                         "-",
                                         "Select &All|Ctrl+A|off",
                                         "-",
                                         "Show &Track|Ctrl+T",
                                         "Save Track &As...|Ctrl+Shift+S|off"};
    TMemo& memo = *form->Memo1;
    EXPECT_EQ(MenuItems([&] {
                  // A scroll area gets its mouse events through the viewport, so the right-click
                  // is sent there, while the keys below go to the memo itself.
                  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                          memo.mapToGlobal(QPoint(20, 20)));
                  QApplication::sendEvent(memo.viewport(), &event);
              }),
              empty);
    EXPECT_EQ(MenuItems([&] { QTest::keyClick(&memo, Qt::Key_Menu); }), empty);
    EXPECT_EQ(MenuItems([&] { QTest::keyClick(&memo, Qt::Key_F10, Qt::ShiftModifier); }), empty);

    StartDownload();
    Block(1, Fixes(0, 3));
    // Two entries change once records have come: the last, since there is a track to save even
    // though the download is still running, and Select All at index 3, since the transcript has
    // text. Copy stays off because nothing is selected.
    std::vector<std::string> withTrack = empty;
    withTrack.back() = "Save Track &As...|Ctrl+Shift+S";
    withTrack[3] = "Select &All|Ctrl+A";
    EXPECT_EQ(MenuItems([&] { QTest::keyClick(&memo, Qt::Key_Menu); }), withTrack);
}

TEST_F(TrackWindow, NothingToShowSaysSoInOneLineAndSavesNothing) {
    QTest::keyClick(form->Memo1, Qt::Key_T, Qt::ControlModifier);
    // Everything below dereferences the window, so the test stops here if Ctrl+T didn't create it.
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Window()->isVisible(); }));
    EXPECT_EQ(Window()->windowTitle(), "Track");
    EXPECT_FALSE(Window()->isModal());
    EXPECT_EQ(Window()->Status()->text(), "Nothing to show: no track downloaded or opened yet.");
    EXPECT_FALSE(Window()->Figures()->isVisible());
    EXPECT_FALSE(Window()->SaveButton()->isEnabled());
    EXPECT_FALSE(form->Track().SaveAction()->isEnabled());
    // The shortcut is tried as well as the state of the action: a key that got past the disabled
    // item would show up in `offered`.
    QTest::keyClick(form->Memo1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(trackDialogs->offered.empty()) << "no dialog for nothing";

    // Records without a valid fix: still nothing.
    StartDownload();
    // The V in an RMC record marks its fix as not valid. The status must now tell records without
    // a fix apart from no records at all.
    Block(1, WithChecksum("GPRMC,120000,V,,,,,,,040127,,"));
    EndDownload();
    EXPECT_EQ(Window()->Status()->text(), "Nothing to show: no valid fix in the records.");
    EXPECT_FALSE(Window()->SaveButton()->isEnabled());
    // The fixed window is as it was: its controls and nothing more.
    EXPECT_EQ(form->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 7);
}

TEST_F(TrackWindow, GrowsBlockByBlockWhetherOrNotShownOrSavedAndStartBeginsAnew) {
    // With the transcript's display off and no capture being saved, the track can grow only from
    // the blocks themselves.
    form->CheckBox2->setChecked(false);  // "Display"
    ASSERT_FALSE(form->CheckBox1->isChecked());
    form->Track().ShowTrack();
    StartDownload();
    EXPECT_EQ(Window()->Status()->text(), "Nothing to show: no records came.");
    Block(1, Fixes(0, 10));
    // Ten fixes came but nine count: the newest is held back until more arrives or the download
    // ends. Hence 9 here, 19 after the second block and 20 after EndDownload().
    EXPECT_TRUE(WaitFor([&] { return Figures().startsWith("Points: 9\n"); }))
        << Figures().toStdString();
    EXPECT_EQ(Window()->Status()->text(), "Downloading: the track grows with every block.");
    EXPECT_FALSE(Window()->OpenButton()->isEnabled()) << "the download feeds the window";
    // The picture grows with the next block; the figures follow at their own, slower pace.
    const QImage before = Window()->View()->grab().toImage();
    Block(2, Fixes(10, 10));
    EXPECT_EQ(form->Track().Track().Drawing().PointCount(), 19u);
    EXPECT_TRUE(WaitFor([&] { return Window()->View()->grab().toImage() != before; }));
    EndDownload();
    // Read without waiting: the end of a download must bring the figures up to date at once, the
    // held-back fix included.
    EXPECT_TRUE(Figures().startsWith("Points: 20\nSegments: 1\n")) << Figures().toStdString();
    EXPECT_TRUE(Figures().contains("First point: 2027-01-04 12:00:00 UTC"))
        << Figures().toStdString();
    EXPECT_TRUE(Figures().contains("Last point: 2027-01-04 12:00:19 UTC"))
        << Figures().toStdString();
    // Twenty fixes a second apart span 19 seconds, from 12:00:00 to 12:00:19. Their elevations are
    // 400 plus i % 7, which runs from 0 to 6, hence 400.0 and 406.0 m.
    EXPECT_TRUE(Figures().contains("Duration: 19 s")) << Figures().toStdString();
    EXPECT_TRUE(Figures().contains("Lowest elevation: 400.0 m")) << Figures().toStdString();
    EXPECT_TRUE(Figures().contains("Highest elevation: 406.0 m")) << Figures().toStdString();
    EXPECT_TRUE(Window()->OpenButton()->isEnabled());
    EXPECT_EQ(form->Memo1->Text().find("GPGGA"), std::string::npos) << "nothing displayed";

    // The picture: a line from the start mark (green) to the end mark (red).
    const QImage shot = Window()->View()->grab().toImage();
    const auto& drawing = form->Track().Track().Drawing();
    ASSERT_TRUE(drawing.StartMark() && drawing.EndMark());
    EXPECT_GT(QColor(shot.pixel(drawing.StartMark()->x, drawing.StartMark()->y)).green(), 120);
    EXPECT_GT(QColor(shot.pixel(drawing.EndMark()->x, drawing.EndMark()->y)).red(), 150);
    EXPECT_LT(drawing.StartMark()->y, shot.height());
    // Pixel rows count downwards, so the start, being further south, has the larger y.
    EXPECT_GT(drawing.StartMark()->y, drawing.EndMark()->y) << "north-east: the end is higher";

    StartDownload();
    EXPECT_EQ(Window()->Status()->text(), "Nothing to show: no records came.")
        << "a new Start begins a new track";
    Block(1, Fixes(100, 4));
    EndDownload();
    // Four points and not 24: nothing of the first track is left in the second.
    EXPECT_TRUE(Figures().startsWith("Points: 4\n")) << Figures().toStdString();
}

// The files Save As writes are trelvik-cli export's of the capture of the same download.
TEST_F(TrackWindow, SaveAsWritesWhatTheTerminalProgramExports) {
    TempDir dir;
    const fs::path capture = dir.Path() / "walk.TXT";
    ChooseCapture(capture.string());
    StartDownload();
    for (int block = 0; block < 6; ++block) {
        Block(static_cast<uint8_t>(block + 1), Fixes(block * 10, 10));
    }
    EndDownload();
    ASSERT_TRUE(fs::exists(capture));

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
        // The answer has no extension, so the file found under `saved` also shows that the chosen
        // type adds its own.
        trackDialogs->saveAnswers.push_back(TTrackSaveAnswer{dir / "walk", t.type});
        QTest::keyClick(form->Memo1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // The proposal stays walk.gpx in every round, whatever type was saved in the round before.
        ASSERT_EQ(trackDialogs->offered.back(), dir / "walk.gpx") << "the capture's name as GPX";
        ASSERT_TRUE(fs::exists(saved)) << saved;
        EXPECT_EQ(form->Track().LastSaved(), saved.string());

        // The exports go to a folder of their own, because they bear the same names as the files
        // they are compared with.
        const fs::path exported = dir.Path() / "cli" / (std::string("walk") + t.extension);
        const std::string command = std::string(TRELVIK_CLI_PATH) + " export " + capture.string() +
                                    " " + t.option + " " + exported.string() + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(Slurp(saved), Slurp(exported)) << t.extension;
        // Two files without any points could also be equal, so a piece of the latitude must be
        // found, as the records write it or in degrees.
        EXPECT_TRUE(Slurp(saved).find("4700") != std::string::npos ||
                    Slurp(saved).find("47.00") != std::string::npos)
            << "points in it";
    }
    EXPECT_TRUE(trackDialogs->errors.empty());
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().string().find("partial"), std::string::npos) << "nothing beside";
    }

    // One click hands the last file to the desktop's program.
    form->Track().ShowTrack();
    ASSERT_TRUE(Window()->ShowSavedButton()->isEnabled());
    Window()->ShowSavedButton()->click();
    // The CSV file is the last of the four saved. Comparing the whole list also shows that the
    // saves themselves handed nothing over.
    EXPECT_EQ(trackDialogs->handedOver, std::vector<std::string>{dir / "walk.csv"});
    EXPECT_EQ(Window()->Status()->text().toStdString(), "Saved as " + dir / "walk.csv");
}

TEST_F(TrackWindow, TheCaptureIsNeverTheTarget) {
    TempDir dir;
    const fs::path capture = dir.Path() / "walk.TXT";
    ChooseCapture(capture.string());
    StartDownload();
    Block(1, Fixes(0, 5));
    EndDownload();
    const std::string before = Slurp(capture);
    // The targets are the capture's own path, a link to it and a path with a "." in it. Comparing
    // names alone would catch the first and miss the other two.
    fs::create_symlink(capture, dir.Path() / "link.gpx");
    for (const fs::path& target :
         {capture, dir.Path() / "link.gpx", dir.Path() / "." / "walk.TXT"}) {
        trackDialogs->saveAnswers.push_back(
            TTrackSaveAnswer{target.string(), track::TTrackFileType::Gpx});
        EXPECT_FALSE(form->Track().SaveAs()) << target;
        ASSERT_FALSE(trackDialogs->errors.empty()) << target;
        EXPECT_NE(trackDialogs->errors.back().find("capture"), std::string::npos);
        EXPECT_EQ(Slurp(capture), before) << target;
    }
}

TEST_F(TrackWindow, OpenShowsASavedCaptureAsTheDownloadShowedIt) {
    TempDir dir;
    const fs::path capture = dir.Path() / "walk.TXT";
    ChooseCapture(capture.string());
    form->Track().ShowTrack();
    StartDownload();
    Block(1, Fixes(0, 12));
    Block(2, Fixes(12, 12));
    // Fix 23 is followed by fix 40, a jump of 17 seconds, so the reopened capture has to reproduce
    // an uneven track and not just a smooth one.
    Block(3, Fixes(40, 12));
    EndDownload();
    const QString downloaded = Figures();

    form->CheckBox1->setChecked(false);  // the capture stays as it is
    StartDownload();
    Block(1, Fixes(200, 3));
    EndDownload();
    // Without a different track in between, the equality after Open would hold even if Open did
    // nothing.
    ASSERT_NE(Figures(), downloaded);

    trackDialogs->openAnswers.push_back(capture.string());
    Window()->OpenButton()->click();
    EXPECT_EQ(Figures(), downloaded);
    EXPECT_EQ(Window()->Status()->text().toStdString(), "The track of " + capture.string());

    trackDialogs->openAnswers.push_back(dir / "missing.TXT");
    EXPECT_FALSE(form->Track().Open());
    EXPECT_FALSE(trackDialogs->errors.empty());
    EXPECT_EQ(Figures(), downloaded) << "a failed open leaves the track";
}

// Drawn block by block onto what was drawn before, the picture shows every point of the
// track as laid out now: no piece of line is missing where a block's points fell outside the
// part of the window painted for it.
TEST_F(TrackWindow, ThePictureGrownBlockByBlockMissesNoPoint) {
    std::ifstream in(TRELVIK_SAMPLE_TRACK, std::ios::binary);
    std::vector<std::string> blocks;
    std::string line, block;
    while (std::getline(in, line)) {
        block += line + "\r\n";
        // A block is closed by the line that takes it past 1900 bytes, so it always ends with a
        // whole line.
        if (block.size() > 1900) {
            blocks.push_back(block);
            block.clear();
        }
    }
    // Also stops the test when the sample can't be read, since the loop below would then pass
    // without checking anything.
    ASSERT_GT(blocks.size(), 20u);
    TTrackControls& track = form->Track();
    track.ShowTrack();
    QApplication::processEvents();
    TTrackView& view = *Window()->View();
    // The controls are driven directly, with no line or form in between, so the test decides
    // exactly when a block comes and when events are processed.
    track.DownloadBegan();
    for (size_t b = 0; b < blocks.size(); ++b) {
        track.BlockCame(blocks[b], blocks[b].size());
        // Now and then a block comes between the window's refresh and its paint.
        Window()->Refresh();
        // Blocks 0, 3, 6 come alone, while 1 and 2, 4 and 5 come as pairs, the second after
        // Refresh() with no event processed between. The ++b inside keeps the loop from sending
        // that block again.
        if (b % 3 == 1 && b + 1 < blocks.size()) {
            track.BlockCame(blocks[++b], 0);
        }
        // What the screen shows, without painting anew, once the window has painted.
        const auto missing = [&] {
            const QPoint at = view.mapTo(Window(), QPoint(0, 0));
            // Copies the screen's own pixels. grab(), used elsewhere, has the widget paint itself
            // anew, which would fill in the very gaps this test looks for.
            const QImage shown =
                Window()
                    ->screen()
                    ->grabWindow(Window()->winId(), at.x(), at.y(), view.width(), view.height())
                    .toImage();
            const auto& drawing = track.Track().Drawing();
            int count = 0;
            for (const auto& points : drawing.Lines()) {
                for (const track::TPixel& p : points) {
                    const auto near = [&](const std::optional<track::TPixel>& mark) {
                        return mark && std::abs(mark->x - p.x) <= 8 && std::abs(mark->y - p.y) <= 8;
                    };
                    // Under the marks the line is covered, as it should be.
                    if (!near(drawing.StartMark()) && !near(drawing.EndMark())) {
                        // Adds 1 for a point whose pixel is nearly white, meaning that the
                        // background shows where the line should be.
                        count += QColor(shown.pixel(p.x, p.y)).lightness() > 235;
                    }
                }
            }
            return count;
        };
        // The result is not checked here, because the assertion below measures again and reports
        // how many points are missing.
        WaitFor([&] { return missing() == 0; }, 2000);
        const auto& drawing = track.Track().Drawing();
        ASSERT_EQ(missing(), 0) << "after " << drawing.PointCount() << " points";
    }
}

TEST_F(TrackWindow, AScreenReaderFindsTheWindowAndItsFigures) {
    StartDownload();
    Block(1, Fixes(0, 5));
    EndDownload();
    form->Track().ShowTrack();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), "Track");
    QAccessibleInterface* figures = QAccessible::queryAccessibleInterface(Window()->Figures());
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->text(QAccessible::Name), "Figures");
    // Without a text interface a screen reader could name the field but not read what is in it.
    ASSERT_NE(figures->textInterface(), nullptr);
    const QString text =
        figures->textInterface()->text(0, figures->textInterface()->characterCount());
    EXPECT_TRUE(text.startsWith("Points: 5\nSegments: 1\n")) << text.toStdString();
    EXPECT_TRUE(figures->state().readOnly);
}

}  // namespace
