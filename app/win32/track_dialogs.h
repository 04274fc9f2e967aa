#pragma once
// The Track window's dialogs and its hand-over to the desktop, as one seam, so that tests can
// answer them without a modal window.

#include <windows.h>

#include <optional>
#include <string>

#include "track/track_file_types.h"

struct TTrackSaveAnswer {
    std::string path;  // UTF-8
    track::TTrackFileType type;
};

class ITrackDialogs {
public:
    virtual ~ITrackDialogs() = default;
    virtual std::optional<std::string> AskOpenFileName(HWND owner) = 0;
    // Where to save and as what, starting from `fileName` as GPX; nothing when cancelled.
    virtual std::optional<TTrackSaveAnswer> AskSaveTrack(HWND owner,
                                                         const std::string& fileName) = 0;
    virtual void ShowError(HWND owner, const std::string& title, const std::string& text) = 0;
    // The program the system has for the file's type opens it.
    virtual bool OpenWithDesktop(HWND owner, const std::string& path) = 0;
};

class TWin32TrackDialogs : public ITrackDialogs {
public:
    std::optional<std::string> AskOpenFileName(HWND owner) override;
    std::optional<TTrackSaveAnswer> AskSaveTrack(HWND owner, const std::string& fileName) override;
    void ShowError(HWND owner, const std::string& title, const std::string& text) override;
    bool OpenWithDesktop(HWND owner, const std::string& path) override;
};
