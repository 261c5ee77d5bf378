// Settings and queries of the platform's drawing services, for the command line and tests
// (driver code never uses these): the display, the installed fonts, the fixed-metrics mode, a
// per-DC call recorder, and PNG files of bitmaps and DCs.
#pragma once

#include "winplat/gdi.h"

// The display that CreateDCW(L"DISPLAY") and GetDC(NULL) draw on: size in pixels and logical
// DPI (LOGPIXELSX/Y). Default 1280 x 1024 at 96 DPI. Takes effect for DCs created afterwards.
WINBASEAPI BOOL ZPlat_GdiSetDisplay(int width, int height, int dpi);
// The colour depth that display and window DCs report (GetDeviceCaps BITSPIXEL): 8, 16, 24 or 32
// (the default); they still draw in full colour. Takes effect for DCs created afterwards.
WINBASEAPI BOOL ZPlat_GdiSetDisplayBits(int bitsPixel);

// Fixed metrics: every font becomes a box font whose em is the requested height in device
// pixels (ascent 4/5 of it, rounded; descent the rest; no leading). Every character advances by
// (em + 1) / 2 pixels, or by lfWidth when that is given; East Asian wide characters advance by
// em. Each glyph is drawn as a solid box of its advance by the em height, except spaces and
// control characters, which are blank. Takes effect for fonts selected afterwards.
WINBASEAPI void ZPlat_GdiSetFixedMetrics(BOOL on);
WINBASEAPI BOOL ZPlat_GdiGetFixedMetrics();

// The installed TrueType faces. By default a built-in table maps the faces Windows programs
// ask for to metric-compatible fonts of the machine (see platform/gdi/README.md); faces can be
// removed and added here. A style file of a face: weight 400 or 700, italic or not.
WINBASEAPI void ZPlat_GdiClearFonts();
WINBASEAPI BOOL ZPlat_GdiAddFont(LPCWSTR face, const char* posixFile, LONG weight, BOOL italic, BYTE charset);
WINBASEAPI void ZPlat_GdiResetFonts();
// The font file used for the font selected into the DC ("" in fixed-metrics mode); the length
// written, 0 on failure.
WINBASEAPI int ZPlat_GdiGetFontFile(HDC hdc, char* out, int outSize);

// The glyph pictures kept for text drawn on screen and memory DCs: on (the default) or off (every
// glyph rendered again; turning it either way lets the kept ones go), and how many are kept and
// the bytes they are counted with (at most 4 MiB).
WINBASEAPI void ZPlat_GdiSetGlyphCache(BOOL on);
WINBASEAPI void ZPlat_GdiGetGlyphCacheUse(SIZE_T* pictures, SIZE_T* bytes);

// The characters that text output (ExtTextOutW, TextOutW, DrawTextW, on any DC) drew since the last
// call and that no face of the machine has, each drawn as the chosen face's missing glyph: the
// chosen face, its linked faces and the faces fontconfig's fallback offers all lack it (controls,
// format characters and other invisible characters are never counted). Copies up to `max` of them
// (code points, ascending) to `codes` and returns how many there were (also past `max`; at most
// 1,024 different ones are kept, the count goes on), and forgets them.
WINBASEAPI int ZPlat_GdiTakeMissingCharacters(UINT* codes, int max);

// Back to the defaults: display (32 bits), built-in fonts, fixed metrics off.
WINBASEAPI void ZPlat_GdiResetSettings();

// One drawing call of a DC, as the recorder keeps it.
typedef struct ZPLAT_GDI_RECORD {
    char call[24];  // the function: "Rectangle", "BitBlt", "ExtTextOutW", ...
    RECT bounds;    // device pixels the call may touch, before clipping
    DWORD rop;      // blits: the ROP code given; pens and fills: the DC's R2_* mode; text: 0
    HGDIOBJ pen;    // the objects selected in the DC at the time
    HGDIOBJ brush;
    HGDIOBJ font;
    HGDIOBJ source;  // blits from a DC: the bitmap selected in the source DC
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
    int count;       // points, characters or vertices given
    WCHAR text[64];  // text calls: the text, cut to 63 characters
    // Blits from a DC whose bitmap LoadBitmapW made from a numbered resource: that number; else 0.
    UINT sourceId;
    LOGFONTW fontRequest;  // the LOGFONTW of the font selected in the DC at the time
    // Text calls in a font of the machine's faces: the glyphs drawn, in the order they stand along
    // the baseline (the first 64), each the index in the face that draws it: for right-to-left or
    // shaped text the glyphs of its layout (visual order, joined forms), else one a character.
    int glyphCount;
    WORD glyphs[64];
} ZPLAT_GDI_RECORD;

// Switches recording on (clearing earlier records) or off for one DC.
WINBASEAPI BOOL ZPlat_GdiRecord(HDC hdc, BOOL on);
// Number of calls recorded, or -1 for a bad DC.
WINBASEAPI int ZPlat_GdiRecordCount(HDC hdc);
WINBASEAPI BOOL ZPlat_GdiGetRecord(HDC hdc, int index, ZPLAT_GDI_RECORD* out);

// The GDI objects alive now, stock objects included: a test compares the count before and after
// drawing to find objects that were not deleted.
WINBASEAPI ULONG ZPlat_GdiLiveObjects();

// The engine objects of the driver interface alive now (engine handles and the objects handed
// to drivers): a test compares the count before and after a printer DC's life.
WINBASEAPI ULONG ZPlat_DdiLiveObjects();

// Writes the bitmap (or the bitmap a DC draws on) as an 8-bit RGB PNG file.
WINBASEAPI BOOL ZPlat_GdiSavePng(HGDIOBJ bitmapOrDc, const char* posixPath);
// Reads a PNG file (a regular file of at most 1 GiB, read whole first) into a new 32-bit top-down
// DIB section; NULL when the file is not a PNG the platform can read, or one of its chunks declares
// more data than the file holds.
WINBASEAPI HBITMAP ZPlat_GdiLoadPng(const char* posixPath);
