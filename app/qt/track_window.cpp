/*
 * Shows the state of the track controls and sends button clicks back to them. Refresh is the one
 * place that brings the widgets up to date: it reads the track, the status text and the last save
 * afresh each time. TrackChanged only starts the redraw_ timer, which leads to Refresh, and
 * figuresDue_ leads there too when the figures had to wait. The picture and the figures thus
 * follow a growing track at different paces.
 */
#include "app/qt/track_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/qt/track_controls.h"
#include "app/qt/track_view.h"
#include "track/track_figure_lines.h"

TTrackWindow::TTrackWindow(TTrackControls& controls, QWidget* parent)
    : QWidget(parent, Qt::Window), controls_(controls) {
    setWindowTitle(QStringLiteral("Track"));
    setAccessibleName(QStringLiteral("Track"));
    resize(520, 600);

    // The view keeps a reference to the drawing, so the controls' track has to outlive this
    // window.
    view_ = new TTrackView(controls_.Track().Drawing(), this);
    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    status_->setWordWrap(true);
    figures_ = new QPlainTextEdit(this);
    figures_->setReadOnly(true);
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    figures_->setAccessibleName(QStringLiteral("Figures"));
    figures_->setLineWrapMode(QPlainTextEdit::NoWrap);
    figures_->setFixedHeight(figures_->fontMetrics().lineSpacing() * 11 + 12);
    open_ = new QPushButton(QStringLiteral("Open..."), this);
    save_ = new QPushButton(QStringLiteral("Save As..."), this);
    showSaved_ = new QPushButton(QStringLiteral("Open Saved File"), this);
    showSaved_->setToolTip(QStringLiteral("Opens the saved file in the desktop's program for it"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(showSaved_);
    auto* layout = new QVBoxLayout(this);
    // Only the picture has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(view_, 1);
    layout->addWidget(status_);
    layout->addWidget(figures_);
    layout->addLayout(buttons);

    connect(open_, &QPushButton::clicked, this, [this] { controls_.Open(); });
    connect(save_, &QPushButton::clicked, this, [this] { controls_.SaveAs(); });
    connect(showSaved_, &QPushButton::clicked, this, [this] { controls_.ShowSaved(); });
    redraw_.setSingleShot(true);
    redraw_.setInterval(kRedrawInterval);
    connect(&redraw_, &QTimer::timeout, this, [this] { Refresh(); });
    figuresDue_.setSingleShot(true);
    connect(&figuresDue_, &QTimer::timeout, this, [this] { Refresh(); });
}

void TTrackWindow::TrackChanged() {
    // A running timer is not started again, or steady blocks could put the redraw off without end.
    // Blocks at 0, 100 and 200 ms share one redraw at 250 ms. A hidden window waits for the
    // Refresh that comes before it is shown.
    if (!redraw_.isActive() && isVisible()) {
        redraw_.start(kRedrawInterval);
    }
}

void TTrackWindow::Refresh() {
    // This call does what a pending redraw would have done.
    redraw_.stop();
    const track::TLiveTrack& track = controls_.Track();
    const bool shown = track.HasPoints();
    status_->setText(QString::fromStdString(controls_.StatusText()));
    // The figures wait only while they are in view and the track is growing. The first points find
    // them hidden, and so are written at once.
    if (!track.Ended() && shown && figuresShown_.isValid() &&
        figuresShown_.elapsed() < kFiguresInterval && figures_->isVisible()) {
        // Growing: the figures wait for their turn, and come then even if no block does.
        if (!figuresDue_.isActive()) {
            // Only the rest of the interval is waited for: figures written 1250 ms ago are due in
            // 3750 ms.
            figuresDue_.start(static_cast<int>(kFiguresInterval - figuresShown_.elapsed()));
        }
    } else {
        QString figures;
        if (shown) {
            for (const std::string& line : track::FigureLines(track.Figures())) {
                figures += QString::fromStdString(line) + '\n';
            }
            figures.chop(1);
        }
        figures_->setVisible(shown);
        // Setting the same text again would drop the user's selection and scroll position for
        // nothing.
        if (figures_->toPlainText() != figures) {
            figures_->setPlainText(figures);
        }
        figuresShown_.start();
        figuresDue_.stop();
    }
    // Open begins the same track that the blocks are feeding, so it has to wait for the download's
    // end. Saving needs only points.
    open_->setEnabled(!controls_.DownloadRunning());
    save_->setEnabled(shown);
    showSaved_->setEnabled(controls_.LastSaved().has_value());
    // The version shown starts at the largest 64-bit value, so that the first Refresh reaches the
    // view; later ones do so only after a change.
    if (track.Version() != shownVersion_) {
        shownVersion_ = track.Version();
        view_->TrackGrew();
    }
}
