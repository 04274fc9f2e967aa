#pragma once
// The window's fonts: MS Sans Serif at a pixel height, or the dialog font's face at that height
// where the system has no MS Sans Serif.

#include <windows.h>

// The caller owns the font (DeleteObject).
HFONT CreateSansFont(int pixelHeight, bool bold);
