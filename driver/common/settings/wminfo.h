// The watermark record: one watermark, stored byte for byte in the private settings block, in the
// printer's and the user's watermark sets and in settings files.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// The grey of the watermarks of a model without colour.
constexpr COLORREF kMonoWatermarkColor = 0x808080;

#pragma pack(push, 1)

// 449 bytes, packed, little-endian. Texts are NUL-terminated and zero-filled to the end of their
// field; a record read from outside may still hold an unterminated text (read it with the bounded
// accessors of settings_text.h).
struct WMINFO {
    CHAR szKey[32];        // key of a built-in watermark ("WM_001"), empty for one made by a user
    WCHAR szWmkTitle[32];  // name shown in lists
    WCHAR szWmkStr[129];   // text printed
    WCHAR szFontName[32];  // font face
    SHORT nStyle;          // 1 regular, 2 italic, 3 bold, 4 bold italic
    WORD wSize;            // text height in points
    COLORREF crColor;      // 0x00BBGGRR; bits 24-31 are 0xFF for a colour picked in the colour chooser
    SHORT nAngle;          // degrees, counter-clockwise
    POINT ptWmkPos;        // text centre, percent of half the page from its centre (y upward)
    POINT ptStrPOS;        // carried and stored, never interpreted
    WORD wFrame;           // 1 none, 2 ellipse, 3 rectangle
    BYTE bBkGrnd;          // 1 transparent
    BYTE bFstPg;           // 1 first page only
    BYTE bMultiStamp;      // 1 repeated over the page
};

#pragma pack(pop)

static_assert(sizeof(WMINFO) == 449);
static_assert(alignof(WMINFO) == 1);
static_assert(offsetof(WMINFO, szKey) == 0 && offsetof(WMINFO, szWmkTitle) == 32);
static_assert(offsetof(WMINFO, szWmkStr) == 96 && offsetof(WMINFO, szFontName) == 354);
static_assert(offsetof(WMINFO, nStyle) == 418 && offsetof(WMINFO, wSize) == 420);
static_assert(offsetof(WMINFO, crColor) == 422 && offsetof(WMINFO, nAngle) == 426);
static_assert(offsetof(WMINFO, ptWmkPos.x) == 428 && offsetof(WMINFO, ptWmkPos.y) == 432);
static_assert(offsetof(WMINFO, ptStrPOS.x) == 436 && offsetof(WMINFO, ptStrPOS.y) == 440);
static_assert(offsetof(WMINFO, wFrame) == 444 && offsetof(WMINFO, bBkGrnd) == 446);
static_assert(offsetof(WMINFO, bFstPg) == 447 && offsetof(WMINFO, bMultiStamp) == 448);
