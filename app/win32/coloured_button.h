#pragma once
// Push buttons whose caption has a colour of its own: owner-drawn, since a plain BUTTON
// draws its caption in the system's colour. Disabled, the caption is greyed as any other.
// An owner-drawn BUTTON reports a quick second click as a double click instead of pressing
// again; these take every click as a press, as a push button does.

#include <windows.h>

// Paints the owner-drawn button of `item` with its caption in `caption`.
void DrawColouredButton(const DRAWITEMSTRUCT& item, COLORREF caption);

// Makes the owner-drawn `button` press at a quick second click too, as at the first.
void PressAtEveryClick(HWND button);
