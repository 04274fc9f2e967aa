#pragma once
// The one save dialog: it remembers the last confirmed full path and offers it next time.

#include <string>

#include "platform/dialogs.h"

class TSaveDialog {
public:
    explicit TSaveDialog(platform::IDialogs& dialogs) : dialogs_(dialogs) {}

    // True when the user confirmed a name, which is then in FileName.
    bool Execute();

    std::string Filter = "TXT Files|*.TXT";
    std::string FileName;

private:
    platform::IDialogs& dialogs_;
};
