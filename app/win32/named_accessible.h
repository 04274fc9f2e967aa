#pragma once
// Names for screen readers, from the design: the transcript and the read-only boxes show no
// caption, and no label stands beside them, so a reader would say only "edit, read only". A
// box answers MSAA with the system's own object for it, every answer kept but the name; UI
// Automation reads the name from there too.

#include <windows.h>

#include <string>

#include "form/design.h"

// The design's name for `control`, empty if it has none.
std::wstring AccessibleName(form::TControl control);

// From now on `window`, a system control, tells screen readers the design's name for `control`.
void GiveAccessibleName(HWND window, form::TControl control);
