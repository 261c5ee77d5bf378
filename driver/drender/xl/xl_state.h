// The PCL XL writer's cache of the graphics state it has already sent, kept in the PDEV. A cached
// writer whose value equals the one here writes nothing. Buffers named here are owned by the
// cache: allocated zero-filled from the global heap, freed when replaced or forgotten.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// Kinds of the brush, pen, colour space and dash entries.
constexpr BYTE kXlKindNone = 0xFF;
constexpr BYTE kXlBrushNull = 1, kXlBrushGray = 2, kXlBrushRgb = 3, kXlBrushPattern = 4, kXlBrushDefining = 5;
constexpr BYTE kXlPenNull = 1, kXlPenGray = 2, kXlPenRgb = 3;
constexpr BYTE kXlColorSpacePlain = 1, kXlColorSpacePalette = 2;
constexpr BYTE kXlDashSolid = 1, kXlDashArray = 2;

// Values that no request can equal, for entries that are not known to the device.
constexpr BYTE kXlTxModePending = 0xFF;
constexpr DWORD kXlRopAfterEnable = 0xFC008A;
constexpr DWORD kXlRopUnknown = 0xFFFFFFFF;
constexpr LONG kXlPenWidthUnknown = -1;           // widths are 0 to 65,535
constexpr LONG kXlCharAngleUnknown = 0x7FFFFFFF;  // angles are 16-bit

// Size of the downloaded-font cache block of the text output.
constexpr DWORD kXlFontCacheBlockSize = 1600;

// Objects of the page that leave a visible mark (blank-page detection).
constexpr DWORD kXlMarkText = 1;
constexpr DWORD kXlMarkClosedSubPath = 4;
constexpr DWORD kXlMarkPaintedPath = 8;
constexpr DWORD kXlMarkLinePath = 64;
constexpr DWORD kXlMarkBezierPath = 128;
constexpr DWORD kXlMarkRectanglePath = 1024;
constexpr DWORD kXlMarkRectangle = 4096;

struct XLSTATE {
    WORD wUnitsX;  // UnitsPerMeasure of BeginSession (the settings' resolution)
    WORD wUnitsY;
    BYTE byPaintTxPending;   // kXlTxModePending: SetPaintTxMode still to be sent
    BYTE bySourceTxPending;  // kXlTxModePending: SetSourceTxMode still to be sent
    BYTE byFillMode;         // last FillMode sent
    BYTE byClipMode;         // last ClipMode sent
    DWORD dwRop3;            // last ROP3 sent
    LONG nPenWidth;          // last PenWidth sent
    SHORT nPatternId;        // raster-pattern id of the pattern writers and the brush code
    SHORT nReserved;
    LONG bPatternPending;  // 1 while the current pattern id has not been defined
    float rCharScaleX;     // last CharScale, CharShear and CharBoldValue sent
    float rCharScaleY;
    float rCharShearX;
    float rCharShearY;
    float rCharBold;
    LONG nCharAngle;  // last CharAngle sent

    BYTE byBrushKind;
    BYTE byBrushWhite;  // 1 when the brush paints white
    WORD wBrushLen;
    BYTE byPenKind;
    BYTE byPenWhite;  // 1 when the pen is white
    WORD wPenLen;
    BYTE* pBrushData;  // grey byte, RGB triple or 16-bit pattern id
    BYTE* pPenData;

    BYTE byColorSpaceKind;
    BYTE byColorSpace;  // last ColorSpace value
    BYTE byPaletteInk;  // 1 when some palette entry is not white
    BYTE byDashKind;
    WORD wPaletteLen;
    WORD wDashLen;  // in 16-bit entries
    BYTE* pPaletteData;
    WORD* pDashData;

    WORD wWhitePatternCount;  // raster patterns without ink
    BYTE byLineCap;           // last LineCapStyle sent + 1; 0 when not known
    BYTE byLineJoin;          // last LineJoinStyle sent + 1; 0 when not known
    BYTE byReserved[4];
    SHORT* pWhitePatternIds;

    BYTE* pFontCacheBlock;  // downloaded-font cache block of the text output
    void** pPathBufTable;   // path-buffer table of the path output: allocated blocks
    void* pPathBufCompanion;
    DWORD nPathBufCount;
    LONG textState[4];  // text-state words of the text output
};

// The cache has 340 bytes of the PDEV, and the field after them is only 4-byte aligned.
static_assert(sizeof(XLSTATE) < 340 && alignof(XLSTATE) <= 8);
