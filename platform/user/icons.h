// Icons and cursors: the platform's own system icons, icons of RT_GROUP_ICON resources, and the
// checked reader of an icon image (outside input: icons come from resource modules).
#pragma once

#include <cstdint>
#include <vector>

#include "winplat/user.h"

namespace zplat::user {

// One icon image: pixels 0x00RRGGBB top-down and a mask, 1 where the icon is opaque.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> color;
    std::vector<uint8_t> opaque;
};
// Reads an RT_ICON image (a DIB whose height counts the colour and the mask rows): 1, 4, 8, 24
// or 32 bits per pixel, uncompressed. False for anything else (PNG images included) and for
// sizes that do not fit the data.
bool ParseIconImage(const uint8_t* data, size_t size, IconImage& out);
// Picks the entry of an RT_GROUP_ICON directory closest to 32 x 32 (deepest colour first);
// the RT_ICON id, or -1 when the directory is damaged or empty.
int PickGroupIconEntry(const uint8_t* data, size_t size);

HICON SystemIcon(WORD id);
HICON ModuleIcon(HINSTANCE instance, LPCWSTR name);
HCURSOR SystemCursor(WORD id);
bool IconExists(HICON icon);
BOOL DrawIconImpl(HDC hdc, int x, int y, HICON icon, int cx, int cy, HBRUSH background, UINT flags);
void ForgetModuleIcons();

}  // namespace zplat::user
