// Fonts defined on the device by the text output: the font header with its segments, the
// characters of a TrueType outline font read from the application's font file (composite glyphs
// and the faces of a collection included), and the characters of a bitmap font from the engine's
// rendered glyphs.
//
// The font file is outside input: every offset, length, loca entry, glyf range, composite record and
// collection face index is checked against the file before it is read. A file whose tables do not
// hold together is refused as a whole (TT_IsFontFileSound, and XL_DownloadFontHeader answers FALSE
// with nothing written), so the caller can send bitmap glyphs instead; a single glyph that cannot
// be read is skipped.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// A font file as it lies in memory: `data` is its first byte, `size` its length. Table offsets are
// offsets from `data`, also for a face of a collection.
struct FontFileView {
    const BYTE* data;
    DWORD size;
};

// The record the TrueType download keeps on a FONTOBJ (pvConsumer), made at the first glyph
// download of the font and freed by DrvDestroyFont (XL_FreeTrueTypeInfo).
struct TTFONTINFO {
    LONG bTablesRead;  // 1 once head and maxp have been read
    BYTE* pCmap4;      // private copy of the chosen format-4 cmap subtable
    WORD wSegCount;
    WORD wSegCountX2;
    WORD wStartCodeOff;  // offsets in the copy: startCode, endCode, idDelta (idRangeOffset follows)
    WORD wEndCodeOff;
    WORD wIdDeltaOff;
    SHORT sIndexToLocFormat;
    WORD wNumGlyphs;
    DWORD dwCmapOff;
    DWORD dwLocaOff;
    DWORD dwGlyfOff;
    WORD wEncodingId;
    WORD wNumHMetrics;
    DWORD dwHmtxOff;
    DWORD dwCmap4Len;  // bytes of pCmap4
    DWORD dwHmtxLen;
};

// Header values of a TrueType character: left side bearing, advance width, glyph id; the default
// character (code 0xFFFF, glyph id 0) and a component of a composite (code 0xFFFF).
struct TTCHARHEADER {
    SHORT sLeftSideBearing;
    WORD wAdvanceWidth;
    WORD wGlyphId;
    BOOL bDefault;
    BOOL bComponent;
};

// Header values of a bitmap character: offsets of the bitmap's upper left corner from the origin
// (top offset up), the width sent (a multiple of 32), the height, and the width of the source rows.
struct BMCHARHEADER {
    SHORT sLeftOffset;
    SHORT sTopOffset;
    WORD wWidth;
    WORD wHeight;
    WORD wGlyphWidth;  // source rows hold (wGlyphWidth + 7) / 8 bytes
};

// Tags of the font's table directory, as the big-endian number of their four characters.
constexpr DWORD TtTag(const char (&t)[5])
{
    return (DWORD(BYTE(t[0])) << 24) | (DWORD(BYTE(t[1])) << 16) | (DWORD(BYTE(t[2])) << 8) | DWORD(BYTE(t[3]));
}

// The whole font definition: FontName, FontFormat, BeginFontHeader; the 8-byte descriptor; the "BR"
// segment (bitmap) or the "GT" and "GC" segments (TrueType, from the face at `faceOffset` of the file
// whose face starts at `fileAtFace`); the null segment and EndFontHeader. A table of 64 KiB or more
// goes in several header pieces. TRUE when written; FALSE with nothing written when the file is
// missing or damaged (TrueType) or the PDEV is not valid.
BOOL XL_DownloadFontHeader(PDEV* pdev, FONTOBJ* pfo, const char* fontName, const BYTE* fileAtFace, DWORD faceOffset,
                           BOOL bitmap);

// One TrueType character under `code` (the glyph that the cmap gives for it, or `fallbackGlyph`, or
// with glyph-index text the code itself), then the components of a composite glyph. `isDefault`
// sends the glyph as the font's default character (code 0xFFFF, glyph id 0). Glyphs the file
// cannot provide are skipped.
void XL_DownloadTrueTypeGlyph(PDEV* pdev, FONTOBJ* pfo, const char* fontName, WORD code, HGLYPH fallbackGlyph,
                              BOOL isDefault, const BYTE* fileAtFace, DWORD faceOffset, BOOL glyphIndex);

// One bitmap character from the engine's rendered glyph of `gp->hg` (stored into gp->pgdf).
void XL_DownloadBitmapGlyph(PDEV* pdev, GLYPHPOS* gp, FONTOBJ* pfo, const char* fontName, WORD code);

// BeginChar (with the font's name) when no character download is open, then one ReadChar with the
// character's header and data.
BOOL XL_DownloadChar(PDEV* pdev, const char* fontName, const BYTE* data, DWORD length, WORD code,
                     const TTCHARHEADER* tt, const BMCHARHEADER* bm, BOOL bitmap);
// EndChar when a character download is open.
BOOL XL_EndCharDownload(PDEV* pdev);

// The offset of the face of a collection ("ttcf") whose English (or charset's) family name equals
// the font's; the first face when none does; 0 without metrics or when the collection is damaged.
DWORD TT_ChooseTtcFace(PDEV* pdev, FONTOBJ* pfo, const BYTE* collection);

// DrvDestroyFont's part: frees the TrueType record of the FONTOBJ and its cmap copy.
void XL_FreeTrueTypeInfo(FONTOBJ* pfo);

// ---------------------------------------------------------------- over a file in memory

// Whether the face at `faceOffset` holds together: its directory, and the head, maxp, loca, glyf,
// cmap, hhea and hmtx tables and the six tables of the GT segment within the file, loca long enough
// for every glyph, and each loca range inside glyf.
bool TT_IsFontFileSound(const FontFileView& file, DWORD faceOffset);
// The table's length from the face's directory (0 when absent or outside the file); copies `length`
// bytes from `offset` within the table to `dest` when given (nothing when they are not all inside the
// table). Tag 0 reads the file from its start.
DWORD TT_ReadTable(const FontFileView& file, DWORD tag, DWORD offset, void* dest, DWORD length, DWORD faceOffset);
// The glyph id of `code` in the format-4 subtable copy of `info`, 0 when unmapped.
WORD TT_Cmap4Lookup(const TTFONTINFO* info, WORD code);
// The glyph's offset (from the file's start) and length in glyf; false when loca or glyf do not hold
// it.
bool TT_LocaLookup(const FontFileView& file, TTFONTINFO* info, WORD glyph, DWORD* offset, DWORD* length,
                   DWORD faceOffset);
// The collection face for a family name and charset (TT_ChooseTtcFace's rule).
DWORD TT_ChooseFaceByName(const FontFileView& file, const WCHAR* family, BYTE charset);

// The header and glyph download over a file in memory (what the FONTOBJ forms above run after
// finding the file); `info` is the font's TrueType record.
BOOL TT_DownloadHeaderFromFile(PDEV* pdev, const char* fontName, const FontFileView& file, DWORD faceOffset);
void TT_DownloadGlyphFromFile(PDEV* pdev, TTFONTINFO* info, const char* fontName, WORD code, HGLYPH fallbackGlyph,
                              BOOL isDefault, const FontFileView& file, DWORD faceOffset, BOOL glyphIndex);
