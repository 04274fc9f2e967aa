#pragma once
// The Track window: the track's picture, a line that says what there is (nothing to show, or
// where it was saved), the figures as text a screen reader reads and a user can select, and
// the buttons "Open...", "Save As..." and, after a save, one to hand the file to the desktop's
// program. Non-modal and resizable; it keeps nothing.

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "track/live_track.h"

class QLabel;
class TTrackView;

// What the window asks of the one that keeps the track: what to draw and say, and the
// buttons' commands.
class ITrackWindowController {
public:
    virtual ~ITrackWindowController() = default;
    virtual track::TLiveTrack& Track() = 0;
    virtual std::string StatusText() const = 0;
    virtual bool DownloadRunning() const = 0;
    virtual const std::optional<std::string>& LastSaved() const = 0;
    virtual bool Open() = 0;
    virtual bool SaveAs() = 0;
    virtual void ShowSaved() = 0;
};

class TTrackWindow : public QWidget {
public:
    TTrackWindow(ITrackWindowController& controls, QWidget* parent);

    // The track changed: drawn again soon, at most every kRedrawInterval while it grows (at
    // the line's pace a block comes every half second: each is drawn as it comes).
    void TrackChanged();
    // Now, as after a download's end or an Open.
    void Refresh();

    static constexpr int kRedrawInterval = 250;  // ms
    // While a download runs the figures are written anew at most this often: each time costs
    // a text layout, and tells a screen reader all of them again.
    static constexpr int kFiguresInterval = 5000;  // ms

    TTrackView* View() const { return view_; }
    QLabel* Status() const { return status_; }
    QPlainTextEdit* Figures() const { return figures_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* ShowSavedButton() const { return showSaved_; }

private:
    ITrackWindowController& controls_;
    TTrackView* view_;
    QLabel* status_;
    QPlainTextEdit* figures_;
    QPushButton* open_;
    QPushButton* save_;
    QPushButton* showSaved_;
    QTimer redraw_;
    QTimer figuresDue_;
    uint64_t shownVersion_ = ~uint64_t{0};
    QElapsedTimer figuresShown_;
};
