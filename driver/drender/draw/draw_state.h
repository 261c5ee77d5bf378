// What the drawing code keeps in the PDEV between calls: the clip caches, the page-clip state and
// the hatch brush last defined as a raster pattern. The PDEV is handed out byte for byte, so the
// layout is fixed.
#pragma once

#include "winplat/winddi.h"

// The page-clip state (`iPageClipState`).
constexpr LONG kPageClipAfterReset = 0xFFFF;  // the device's clip is the page: nothing to write
constexpr LONG kPageClipChanged = 0;          // a clip was written: the page clip is written again first
constexpr LONG kPageClipWritten = 1;

// The identity of the last CLIPOBJ seen, and for a rectangle clip its bounds.
struct CLIPOBJCACHE {
    ULONG iUniq;
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
    RECTL rclBounds;
};
static_assert(sizeof(CLIPOBJCACHE) == 24);

// The points of each record of the last clip path, as GDI gave them.
struct CLIPPATHCACHE {
    ULONG nRecords;
    ULONG ulReserved;
    BYTE** ppCopies;  // nRecords copies (heap), each of pSizes[i] bytes
    ULONG* pSizes;
};
static_assert(sizeof(CLIPPATHCACHE) == 24);

struct DRAWSTATE {
    CLIPOBJCACHE clipObj;
    CLIPPATHCACHE clipPath;
    LONG iPageClipState;
    ULONG lastPatternColor[2];  // the colours of the hatch last defined as pattern wCurPatternId
    SHORT nLastHatch;           // its hatch code
    SHORT nReserved;
};
static_assert(sizeof(DRAWSTATE) == 64);
