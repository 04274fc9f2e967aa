#pragma once
// Push buttons whose caption has a colour of its own: owner-drawn, since a plain BUTTON
// draws its caption in the system's colour. Disabled, the caption is greyed as any other.

#include <windows.h>

// Paints the owner-drawn button of `item` with its caption in `caption`.
void DrawColouredButton(const DRAWITEMSTRUCT& item, COLORREF caption);
