/*
 * Creates fonts at a given pixel height, after looking once whether the face is installed.
 */
#include "app/win32/fonts.h"

#include <cwchar>

namespace {

constexpr wchar_t kFace[] = L"MS Sans Serif";

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, as one match is enough.
    return 0;
}

bool FaceInstalled(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // The structure is zeroed and its last character never written, so the name stays terminated.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

HFONT CreateSansFont(int pixelHeight, bool bold) {
    static const bool installed = FaceInstalled(kFace);
    LOGFONTW font{};
    if (!installed) {
        // Takes over all the stock font's fields; the height, width and weight are then replaced
        // below.
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    } else {
        wcsncpy(font.lfFaceName, kFace, LF_FACESIZE - 1);
        font.lfCharSet = DEFAULT_CHARSET;
    }
    font.lfHeight = -pixelHeight;  // negative: the character height, without internal leading
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&font);
}
