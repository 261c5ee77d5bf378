// Finding an installed TrueType face by its name, as the watermark and font dialogs check the faces
// that settings name and the printer interface picks the faces of the watermark and tab texts.
#pragma once

#include "winplat/windows.h"

// 1 when the fonts of `dc` include a TrueType font whose face name is exactly `face` (at most 31
// characters are looked for): one with the requested italic flag is preferred, else any style.
// On success `out` is that font's LOGFONTW with lfItalic set to `italic` and lfWidth and lfWeight
// 0. 0 otherwise (`out` untouched). The second argument is not used.
BOOL FindFontByFace(HDC dc, LPARAM unused, LPCWSTR face, BYTE italic, LOGFONTW* out);
