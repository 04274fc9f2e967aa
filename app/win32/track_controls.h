#pragma once
// The track of the last download, or of a capture opened: fed by the download's events whether
// or not its records are shown or saved, reached from the transcript's menu ("Show Track",
// Ctrl+T; "Save Track As...", Ctrl+Shift+S) and shown in the Track window. What it does is the
// shared track panel's; here are its dialogs, menu items and window.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "COM/exchange_events.h"
#include "app/cli/track_panel.h"
#include "app/win32/track_dialogs.h"
#include "app/win32/track_window.h"

namespace form {
class TForm1Core;
}
class TMemo;

class TTrackControls : public com::IExchangeEvents, public ITrackWindowController {
public:
    // `transcript` gets the menu items; `owner` owns the dialogs and the Track window.
    TTrackControls(form::TForm1Core& core, TMemo& transcript, HWND owner);
    ~TTrackControls() override;

    void ShowTrack();
    // Both ask first; false when cancelled or failed (the failure is shown).
    bool SaveAs() override;
    bool Open() override;
    void ShowSaved() override;

    void SetDialogs(std::unique_ptr<ITrackDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    track::TLiveTrack& Track() override { return panel_.Track(); }
    bool DownloadRunning() const override;
    std::string StatusText() const override { return panel_.StatusText(); }
    const std::optional<std::string>& LastSaved() const override { return panel_.LastSaved(); }
    // Null until "Show Track".
    TTrackWindow* Window() const { return window_.get(); }

    // IExchangeEvents, as the exchange raises them (and the tests).
    void DownloadBegan() override;
    void BlockCame(std::string_view recordText, size_t recordBytes) override;
    void DownloadEnded(com::TDownloadEnd why) override;

private:
    void Changed(bool now);
    HWND Owner() const;
    void Show(const cli::TTrackPanelError& error);

    form::TForm1Core& core_;
    HWND owner_;
    std::unique_ptr<ITrackDialogs> dialogs_;
    cli::TTrackPanel panel_;
    std::unique_ptr<TTrackWindow> window_;
};
