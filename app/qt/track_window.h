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
#include <string>

class QLabel;
class TTrackControls;
class TTrackView;

class TTrackWindow : public QWidget {
public:
    TTrackWindow(TTrackControls& controls, QWidget* parent);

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
    TTrackControls& controls_;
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
