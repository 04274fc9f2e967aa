/*
 * Asks for a file name and keeps it only when confirmed.
 */
#include "form/save_dialog.h"

bool TSaveDialog::Execute() {
    const auto chosen = dialogs_.AskSaveFileName({Filter, FileName});
    if (!chosen) {
        return false;
    }
    FileName = *chosen;
    return true;
}
