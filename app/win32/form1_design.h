#pragma once
// The main window's design (form/design.h) in the terms of the Win32 API.

#include <windows.h>

#include "form/design.h"

namespace form1_design {

using namespace form;

constexpr COLORREF ColourRef(TColour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace form1_design
