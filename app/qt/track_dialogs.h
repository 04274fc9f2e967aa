#pragma once
// The Track window's dialogs and its hand-over to the desktop, as one seam, so that tests can
// answer them without a modal window.

#include <optional>
#include <string>

#include "track/track_file_types.h"

class QWidget;

struct TTrackSaveAnswer {
    std::string path;  // UTF-8
    track::TTrackFileType type;
};

class ITrackDialogs {
public:
    virtual ~ITrackDialogs() = default;
    // A capture file to read; nothing when cancelled.
    virtual std::optional<std::string> AskOpenFileName() = 0;
    // Where to save and as what, starting from `fileName` as GPX; nothing when cancelled.
    virtual std::optional<TTrackSaveAnswer> AskSaveTrack(const std::string& fileName) = 0;
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
    // The desktop's own program for the file's type opens it.
    virtual bool OpenWithDesktop(const std::string& path) = 0;
};

class TQtTrackDialogs : public ITrackDialogs {
public:
    explicit TQtTrackDialogs(QWidget* parent) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> AskOpenFileName() override;
    std::optional<TTrackSaveAnswer> AskSaveTrack(const std::string& fileName) override;
    void ShowError(const std::string& title, const std::string& text) override;
    bool OpenWithDesktop(const std::string& path) override;

private:
    QWidget* parent_;
};
