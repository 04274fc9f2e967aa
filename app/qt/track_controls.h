#pragma once
// The track of the last download, or of a capture opened: fed by the download's events whether
// or not its records are shown or saved, reached from the transcript's menu ("Show Track",
// Ctrl+T; "Save Track As...", Ctrl+Shift+S) and shown in the Track window. What it does is the
// shared track panel's; here are its dialogs, actions and window.

#include <QAction>
#include <memory>
#include <optional>
#include <string>

#include "COM/exchange_events.h"
#include "app/cli/track_panel.h"
#include "app/qt/track_dialogs.h"
#include "app/qt/track_window.h"

namespace form {
class TForm1Core;
}

class TTrackControls : public com::IExchangeEvents, public ITrackWindowController {
public:
    // `transcript` gets the actions; `owner` is the dialogs' and the Track window's parent.
    TTrackControls(form::TForm1Core& core, QWidget& transcript, QWidget& owner);
    ~TTrackControls() override;

    void ShowTrack();
    // Both ask first; false when cancelled or failed (the failure is shown).
    bool SaveAs() override;
    bool Open() override;
    void ShowSaved() override;

    // The dialogs' seam, for tests.
    void SetDialogs(std::unique_ptr<ITrackDialogs> dialogs);

    track::TLiveTrack& Track() override { return panel_.Track(); }
    bool DownloadRunning() const override;
    // What the status line says.
    std::string StatusText() const override { return panel_.StatusText(); }
    const std::optional<std::string>& LastSaved() const override { return panel_.LastSaved(); }
    // Null until "Show Track".
    TTrackWindow* Window() const { return window_.get(); }
    QAction* ShowAction() const { return show_; }
    QAction* SaveAction() const { return save_; }

    // IExchangeEvents, as the exchange raises them (and the benchmark).
    void DownloadBegan() override;
    void BlockCame(std::string_view recordText, size_t recordBytes) override;
    void DownloadEnded(com::TDownloadEnd why) override;

private:
    void Changed(bool now);
    void Show(const cli::TTrackPanelError& error);

    form::TForm1Core& core_;
    QWidget& owner_;
    std::unique_ptr<ITrackDialogs> dialogs_;
    cli::TTrackPanel panel_;
    QAction* show_;
    QAction* save_;
    std::unique_ptr<TTrackWindow> window_;
};
