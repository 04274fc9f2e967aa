#pragma once
// The real boxes and the save dialog, on Qt Widgets.

#include "platform/dialogs.h"

class QWidget;

class QtDialogs : public platform::IDialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    void ShowError(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const platform::SaveDialogRequest& request) override;

private:
    QWidget* parent_;
};
