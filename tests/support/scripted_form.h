#pragma once
// A main window whose boxes and dialogs answer from a script.

#include <memory>

#include "app/qt/form1.h"
#include "support/scripted_dialogs.h"

// Creates the window; `dialogs` is set to its script, which the window owns.
inline std::unique_ptr<TForm1> MakeScriptedForm(ScriptedDialogs*& dialogs) {
    auto owned = std::make_unique<ScriptedDialogs>();
    dialogs = owned.get();
    return std::make_unique<TForm1>(std::move(owned));
}
