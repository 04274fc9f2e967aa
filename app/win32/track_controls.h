#pragma once
// The track of the last download, or of a capture opened: fed by the download's events whether
// or not its records are shown or saved, reached from the transcript's menu ("Show Track",
// Ctrl+T; "Save Track As...", Ctrl+Shift+S) and shown in the Track window. A save writes as
// trelvik-cli writes: beside the name, on the disk, then renamed into place.

#include <memory>
#include <optional>
#include <string>

#include "COM/exchange_events.h"
#include "app/win32/track_dialogs.h"
#include "track/live_track.h"

class TForm1;
class TTrackWindow;

class TTrackControls : public com::IExchangeEvents {
public:
    explicit TTrackControls(TForm1& form);
    ~TTrackControls() override;

    void ShowTrack();
    // Both ask first; false when cancelled or failed (the failure is shown).
    bool SaveAs();
    bool Open();
    void ShowSaved();

    void SetDialogs(std::unique_ptr<ITrackDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    track::TLiveTrack& Track() { return track_; }
    bool DownloadRunning() const;
    std::string StatusText() const;
    const std::optional<std::string>& LastSaved() const { return lastSaved_; }
    // Null until "Show Track".
    TTrackWindow* Window() const { return window_.get(); }

    // IExchangeEvents, as the exchange raises them (and the tests).
    void DownloadBegan() override;
    void BlockCame(std::string_view recordText, size_t recordBytes) override;
    void DownloadEnded(com::TDownloadEnd why) override;

private:
    void Changed(bool now);
    HWND Owner() const;

    TForm1& form_;
    std::unique_ptr<ITrackDialogs> dialogs_;
    track::TLiveTrack track_;
    std::string source_;  // the capture the track came from, UTF-8; empty for none
    bool downloaded_ = false;
    std::optional<std::string> lastSaved_;
    std::unique_ptr<TTrackWindow> window_;
};
