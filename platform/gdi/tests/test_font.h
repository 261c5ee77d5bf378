// A font for the drawing tests: the attributes they vary, the rest at their defaults.
#pragma once

#include "winplat/windows.h"

namespace gdi_test {

inline HFONT Font(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0,
                  BYTE charset = DEFAULT_CHARSET, BYTE pitch = DEFAULT_PITCH, BYTE italic = 0)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = pitch;
    lf.lfItalic = italic;
    for (int i = 0; face[i]; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return CreateFontIndirectW(&lf);
}

}  // namespace gdi_test
