// The downloaded-font cache of the text output: which fonts the device holds because this PDEV
// downloaded them, and which character codes each of them already has.
//
// The slot array lives in the writer state (`xl.pFontCacheBlock`), its position and current font in
// `PDEV::text`. It starts with 20 slots, grows one slot at a time up to 200 and then works as a
// ring: the 201st font evicts the oldest with a RemoveFont.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// nFontDownLoad: TrueType text downloaded as bitmap glyphs, whose fonts are removed from the device
// at every page reset.
constexpr BYTE kFontDownloadBitmap = 2;

constexpr WORD kFontCacheFirstSlots = 20;
constexpr WORD kFontCacheMaxSlots = 200;
constexpr size_t kFontNameSize = 64;  // device font names: at most 63 bytes and a NUL

// One variant of a downloaded font. Code c is held when bit 31 - (c mod 32) of adwCodes[c / 32] is
// set.
struct DLFONTREC {
    LONG lFontId;  // bitmap fonts: the font id; outline fonts: 0
    BYTE bStyle;   // outline fonts: 0, 1 bold, 2 italic, 4 bold italic
    BYTE byReserved[3];
    LONG lGlyphIndex;  // outline fonts: 1 when downloaded for glyph-index text
    DWORD adwCodes[2048];
};

// One font name on the device with its variants.
struct DLFONTSLOT {
    CHAR szName[kFontNameSize];
    WORD wRecords;
    BYTE byReserved[6];
    DLFONTREC** ppRecords;  // wRecords records
};
static_assert(sizeof(DLFONTSLOT) == 80 && kXlFontCacheBlockSize == kFontCacheFirstSlots * sizeof(DLFONTSLOT));

// The device name of a downloaded font: "BP%08ld%s" with the font id and the 8-bit family name, cut
// to 63 bytes.
void FontCache_FontName(LONG fontId, const char* family, char (&name)[kFontNameSize]);

// 1 when the font is already on the device: it becomes current. Otherwise the font is registered
// (FontCache_Register) and 0 is returned: the caller downloads its header. Before a name that the
// device already holds is registered again, that font is removed from the device (RemoveFont) and
// forgotten, so no name is defined twice. Without a slot array: 0, nothing registered.
int FontCache_Find(PDEV* pdev, const char* family, LONG fontId, BYTE style, LONG glyphIndex, BOOL bitmap);

// Registers the font in a new slot (`slot` kFontCacheNone) or as a further record of slot `slot`,
// and makes it current: 1. On failure (memory) nothing is current: 0.
int FontCache_Register(PDEV* pdev, const char* family, LONG fontId, BYTE style, LONG glyphIndex, WORD slot,
                       BOOL bitmap);

// 1 when `code` is already marked in the current record; else marks it and returns 0. Without a slot
// array, a slot count of 0 or a current record: 0, nothing marked.
int XLFont_TestAndSetDownloaded(PDEV* pdev, FONTOBJ* pfo, const char* fontName, WORD code);

// Removes every downloaded font from the device (a RemoveFont per record) and empties the cache;
// the cached font id and name, character scale (0, 0) and angle (0) are reset, so the next text
// sends SetFont, SetCharScale and SetCharAngle again. The slot array stays.
void XL_RemoveDownloadedFonts(PDEV* pdev);

// Replaces the slot array by 20 empty slots (freeing the old one and its records) and resets the
// cache state: count and position 0, nothing current, no cached font id or name. False when the
// array cannot be allocated (the PDEV then has none).
bool XL_CreateFontCache(PDEV* pdev);
// The slot array (20 empty slots) when the PDEV has none yet; false when it cannot be allocated.
bool XL_EnsureFontCacheBlock(PDEV* pdev);
// Frees the slot array and every record; nothing is written to the device.
void XL_FreeFontCacheBlock(PDEV* pdev);
