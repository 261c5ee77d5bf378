// Clipping: the CLIPOBJ of every drawing call as the PCL XL clip (the page, a rectangle, or a
// clip path), with caches that keep a repeated clip from being written again, and the page clip
// beneath it. The caches are forgotten whenever the device's clip is reset (page start,
// ESC_RESETXLSTATE), so an identical clip on the next page is written again.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Returns 1.
int XL_SetupClip(PDEV* pdev, CLIPOBJ* pco, void* unused);
void FreeClipPathCache(PDEV* pdev);
// Forgets both clip caches and marks the device's clip as the page (after a graphics-state reset).
void ForgetClipState(PDEV* pdev);
// The page clip (SetClipToPage) when a clip was written since the page clip; then it is in force.
// N-up cells and fitted pages are not clipped yet.
void XL_EnsurePageClip(PDEV* pdev);
// Intersects the clip with the N-up cell or fitted page: neither exists yet, so nothing is written.
void XL_ClipToCell(PDEV* pdev, BYTE region);
// SetClipReplace with the current path.
BOOL XL_ClipReplaceWithPath(PDEV* pdev, BYTE region);
BOOL XL_ClipRectangleInCell(PDEV* pdev, BYTE region, SHORT left, SHORT top, SHORT right, SHORT bottom);
// The clip mode of the path walker: compares the path with the clip path cache (which then holds
// it) and writes it as the clip when it differs. Returns 1.
struct PathSource;
int XL_WriteClipPath(PDEV* pdev, const PathSource& path);
