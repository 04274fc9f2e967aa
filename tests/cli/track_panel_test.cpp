// The windows' Track panel without a window: its status line, and Open and Save As with the
// files they read and write.

#include "app/cli/track_panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nmea_walk.h"
#include "support/temp_dir.h"
#include "track/nmea_lines.h"

namespace {

using cli::TTrackPanel;
using track::TTrackFileType;

// Drives the Track panel object directly: a download is fed to it in blocks, then its status line,
// its suggested file name and the outcome of Save and Open are read back. Save and Open answer
// with an optional error, so an empty result means success and a filled one carries a title and a
// text. The tests that use the disk work in their own TempDir, and two of them count its entries
// to show that no stray file stays behind. The panel keeps its state from call to call, so the
// order of steps within a test matters.
void WriteFile(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as given. The unnamed stream is destroyed at the end of the
    // statement, which flushes and closes the file before the caller reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A download into `capture` of the walk's records, one block each 10 records.
void Download(TTrackPanel& panel, const std::string& capture, const std::string& records) {
    panel.DownloadBegan(capture);
    // The last block may be shorter: 30 fixes give 60 records and so 6 full blocks, while 3 fixes
    // would give a single block of 6.
    for (size_t at = 0; at < records.size();) {
        size_t end = at;
        for (int lines = 0; lines < 10 && end < records.size(); ++lines) {
            // Each record must end in a newline. Without one, find returns npos, and adding 1
            // wraps `end` round to 0.
            end = records.find('\n', end) + 1;
        }
        // The block's final newline is left out, so the text passed ends with the last record
        // itself; the newlines between records stay.
        panel.BlockCame(std::string_view(records).substr(at, end - at - 1));
        at = end;
    }
    panel.DownloadEnded();
}

TEST(TrackPanel, StatusSaysWhatThereIs) {
    const std::string noFix = WithChecksum("GPRMC,120000,V,,,,,,,040127,,");
    struct Case {
        const char* what;
        // Each case gets a fresh panel, so the steps have to build the whole state the status
        // describes.
        std::function<void(TTrackPanel&)> steps;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"new", [](TTrackPanel&) {}, "Nothing to show: no track downloaded or opened yet."},
        {"empty download",
         [](TTrackPanel& p) {
             p.DownloadBegan("");
             p.DownloadEnded();
         },
         "Nothing to show: no records came."},
        {"no fix", [&](TTrackPanel& p) { Download(p, "", noFix + "\n"); },
         "Nothing to show: no valid fix in the records."},
        {"growing",
         [](TTrackPanel& p) {
             p.DownloadBegan("walk.TXT");
             // The download is left open on purpose: the "growing" text holds only between
             // DownloadBegan and DownloadEnded. Fixes 0 to 2 are valid, so there is already a
             // track to show.
             p.BlockCame(NmeaRecords(3));
         },
         "Downloading: the track grows with every block."},
        {"ended, not saved", [](TTrackPanel& p) { Download(p, "", NmeaRecords(20)); },
         "The track of the last download."},
        {"ended into a capture", [](TTrackPanel& p) { Download(p, "walk.TXT", NmeaRecords(20)); },
         "The track of walk.TXT"},
    };
    for (const Case& c : cases) {
        TTrackPanel panel;
        c.steps(panel);
        EXPECT_EQ(panel.StatusText(), c.status) << c.what;
        // Saving is possible exactly when the status does not start with "Nothing", so a track
        // that is still growing can be saved too.
        EXPECT_EQ(panel.CanSave(), c.status.rfind("Nothing", 0) != 0) << c.what;
    }
}

TEST(TrackPanel, SavesEachTypeUnderTheNameTheDialogGave) {
    TempDir dir;
    struct Case {
        std::string answered;
        TTrackFileType picked;
        std::string written;
        std::string starts;  // what the file's text holds early on
    };
    const std::vector<Case> cases = {
        {"walk", TTrackFileType::Gpx, "walk.gpx", "<gpx"},
        {"walk", TTrackFileType::Kml, "walk.kml", "<kml"},
        {"walk", TTrackFileType::GeoJson, "walk.geojson", "\"FeatureCollection\""},
        {"walk", TTrackFileType::Csv, "walk.csv", "latitude"},
        // The name's own extension decides over the type picked.
        {"other.KML", TTrackFileType::Gpx, "other.KML", "<kml"},
    };
    TTrackPanel panel;
    // The panel is only told the capture's name here; no walk.TXT is created in the folder, which
    // is why it is not among the entries counted at the end.
    Download(panel, dir / "walk.TXT", NmeaRecords(30));
    // The suggestion is the capture's path with its extension replaced by that of GPX.
    EXPECT_EQ(panel.DefaultSaveName(), dir / "walk.gpx");
    for (const Case& c : cases) {
        // One panel saves five times in a row, so a save must leave the track in place for the
        // next one. The third argument is the window's capture file, which none of the targets
        // names.
        const auto error = panel.Save(dir / c.answered, c.picked, dir / "walk.TXT");
        ASSERT_FALSE(error) << c.answered << ": " << error->text;
        EXPECT_EQ(panel.LastSaved(), dir / c.written);
        EXPECT_EQ(panel.StatusText(), "Saved as " + (dir / c.written));
        const std::string text = ReadFile(dir / c.written);
        // Looking at the first 600 characters is enough to tell the formats apart, as the marker
        // stands near the start of each.
        EXPECT_NE(text.substr(0, 600).find(c.starts), std::string::npos) << c.written;
    }
    // Only the targets, nothing left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 5);
}

TEST(TrackPanel, NeverWritesOverTheCaptureUnderAnyName) {
    TempDir dir;
    const std::string records = NmeaRecords(30);
    const std::string capture = dir / "walk.gpx";  // a capture may be named anything
    WriteFile(capture, records);
    // Both links lead to the capture's own bytes. A hard link has a path of its own that resolves
    // to nothing else, so comparing resolved paths would miss it; the files themselves must be
    // compared.
    std::filesystem::create_symlink(capture, dir / "link.gpx");
    std::filesystem::create_hard_link(capture, dir / "hard.gpx");
    // The folder must exist, or the path sub/../walk.gpx would not resolve to the capture.
    std::filesystem::create_directory(dir / "sub");
    struct Case {
        std::string track;   // the capture the track came from
        std::string window;  // the window's capture file
        std::string target;
    };
    const std::vector<Case> cases = {
        {capture, "", capture},
        {"", capture, capture},
        {capture, "", dir / "link.gpx"},
        {capture, "", dir / "hard.gpx"},
        {"", capture, dir / "sub/../walk.gpx"},
        {"", capture, dir / "walk"},  // GPX adds the extension
    };
    for (const Case& c : cases) {
        TTrackPanel panel;
        Download(panel, c.track, records);
        const auto error = panel.Save(c.target, TTrackFileType::Gpx, c.window);
        ASSERT_TRUE(error) << c.target;
        EXPECT_EQ(error->title, "Save Track As");
        // The message names the capture as it was given, not the link or the roundabout path that
        // was asked for.
        EXPECT_EQ(error->text, "The track is not saved over its capture file " + capture + ".");
        EXPECT_FALSE(panel.LastSaved()) << c.target;
        // Comparing the content shows that the refusal comes before the target is opened for
        // writing, which would already have emptied the file.
        EXPECT_EQ(ReadFile(capture), records) << c.target;
    }
}

TEST(TrackPanel, AFailedOrEmptySaveSaysWhyAndLeavesNoFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.gpx");
    // On Linux, /dev/full can be opened but fails each write with "no space left", so this case
    // gets past opening and fails while writing.
    std::filesystem::create_symlink("/dev/full", dir / "full.gpx");
    struct Case {
        const char* what;
        std::string records;
        std::string target;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"no such folder", NmeaRecords(30), dir / "missing/walk.gpx", dir / "missing/walk.gpx"},
        {"a folder", NmeaRecords(30), dir / "folder.gpx", dir / "folder.gpx"},
        {"a full device", NmeaRecords(30), dir / "full.gpx", "Disk full"},
        {"nothing to save", WithChecksum("GPRMC,120000,V,,,,,,,040127,,") + "\n", dir / "x.gpx",
         "No valid fix to save."},
    };
    for (const Case& c : cases) {
        TTrackPanel panel;
        Download(panel, "", c.records);
        const auto error = panel.Save(c.target, TTrackFileType::Gpx, "");
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->title, "Save Track As");
        // Only a part of the text is looked for: the path for targets that cannot be opened, the
        // reason for the other cases.
        EXPECT_NE(error->text.find(c.says), std::string::npos) << c.what << ": " << error->text;
        EXPECT_FALSE(panel.LastSaved()) << c.what;
        EXPECT_EQ(panel.StatusText().rfind("Saved", 0), std::string::npos) << c.what;
    }
    // The failed write through the link must neither remove the link nor put a file in its place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
        << "only the folder and the link";
}

TEST(TrackPanel, OpensACaptureAndSaysWhenItCannot) {
    TempDir dir;
    WriteFile(dir / "old.TXT", NmeaRecords(30));
    TTrackPanel panel;
    Download(panel, "", NmeaRecords(5));
    // Saving first gives LastSaved a value, so that the failed Open below has something to keep
    // and the successful one something to clear.
    ASSERT_FALSE(panel.Save(dir / "new.gpx", TTrackFileType::Gpx, ""));

    const auto missing = panel.Open(dir / "missing.TXT");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->title, "Open");
    EXPECT_EQ(missing->text, "Cannot read " + (dir / "missing.TXT") + ".");
    EXPECT_EQ(panel.LastSaved(), dir / "new.gpx") << "a failed Open keeps the track";

    ASSERT_FALSE(panel.Open(dir / "old.TXT"));
    // Of fixes 0 to 29 only number 25 is invalid (25 % 50 == 25). The GGA and RMC sentences of one
    // fix count as one point, not two.
    EXPECT_EQ(panel.Track().Figures().points, 29u) << "one of the 30 fixes is invalid";
    EXPECT_EQ(panel.StatusText(), "The track of " + (dir / "old.TXT"));
    EXPECT_EQ(panel.DefaultSaveName(), dir / "old.gpx");
    EXPECT_FALSE(panel.LastSaved());
    // The window's capture is empty here, so the refusal rests on the opened file alone: Open
    // makes it the track's capture.
    EXPECT_EQ(panel.Save(dir / "old.TXT", TTrackFileType::Gpx, "")->text,
              "The track is not saved over its capture file " + (dir / "old.TXT") + ".");
}

}  // namespace
