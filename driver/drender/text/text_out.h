// Text output: the DDI text entry. A string in one realised font becomes the extra and opaque
// rectangles, the text's brush and raster operation, the font (a resident font reached by the
// settings' substitution table, or the TrueType font downloaded as outlines or as the engine's
// bitmaps), the character attributes, SetFont, SetCursor and one Text with per-glyph advances.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// The DDI entry: an invalid PDEV hands the call to EngTextOut; a cancelled job writes nothing and
// succeeds; else XL_OutputText.
BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                BRUSHOBJ* opaqueBrush, POINTL* org, MIX mix);

// The text body. FALSE only when the clip cannot be set up; text in a font that is neither a
// device, TrueType nor Type 1 font writes its rectangles and brush and nothing more, and succeeds.
BOOL XL_OutputText(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                   BRUSHOBJ* opaqueBrush, POINTL* org, MIX mix);

// The advances of the string: a global-heap array of cGlyphs x deltas then cGlyphs y deltas
// (zeroed; the last pair stays 0), from glyph to glyph, or from each glyph's own advance along the
// angle (degrees) when the engine says the glyphs are laid out by their advances. The caller frees
// it (GlobalFree); null when there are no glyphs or no memory.
SHORT* XL_BuildTextSpacing(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, WORD angle);

// The angle in degrees, counterclockwise on the page, of a font whose transform is neither upright
// nor turned by a quarter: the em vector (0, -units per em) through the transform, then an integer
// arctangent in ten-thousandths of a radian (32-bit arithmetic that wraps, as the device expects).
WORD XLFont_TextAngle(FONTOBJ* pfo, XFORMOBJ* pxo, IFIMETRICS* ifi);
// The same from the em vector's device coordinates (28.4).
WORD TextAngleOfVector(LONG x, LONG y);

// The entry of the device-font table that replaces a TrueType font by the settings' substitution
// table, or -1. `family` is the font's 8-bit family name, `text` the string's `count` UTF-16 codes,
// `codePage` the string's, `charset`, `flInfo` and `fsSelection` the font's metrics, `flFontType` its
// simulations.
int FindSubstituteFont(PDEV* pdev, const char* family, const WCHAR* text, ULONG count, DWORD codePage, BYTE charset,
                       ULONG flInfo, USHORT fsSelection, FLONG flFontType, BOOL glyphIndex);
