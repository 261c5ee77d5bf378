// Clipping: the CLIPOBJ of every drawing call as the PCL XL clip (the page, a rectangle, or a
// clip path), with caches that keep a repeated clip from being written again, and the page clip
// beneath it. The caches are forgotten whenever the device's clip is reset (page start,
// ESC_RESETXLSTATE) or changed beside them (a gradient's shapes), so an identical clip is written
// again.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Returns 1.
int XL_SetupClip(PDEV* pdev, CLIPOBJ* pco, void* unused);
void FreeClipPathCache(PDEV* pdev);
// Forgets both clip caches and marks the device's clip as the page (after a graphics-state reset).
void ForgetClipState(PDEV* pdev);
// The page clip when a clip was written since the page clip; then it is in force. With N-up the
// cell (0, 0)-(w, h) of GetCellExtent; on another output paper (or a poster) the fitted page of
// CalcFitPageExtent; otherwise SetClipToPage.
void XL_EnsurePageClip(PDEV* pdev);
// Intersects the clip with the N-up cell or the page fitted onto another output paper, as a new
// rectangle path (0, 0)-(w, h); nothing otherwise.
void XL_ClipToCell(PDEV* pdev, BYTE region);
// The N-up cell in the page's units: the sheet (sheetGeom) less twice its larger margin on each
// axis, turned for 2-up, 6-up and booklets, divided by the zoom when the settings fix one.
void GetCellExtent(PDEV* pdev, LONG* width, LONG* height);
// Whether the page is printed on an output paper of another size.
bool IsFittedPage(PDEV* pdev);
// SetClipReplace with the current path.
BOOL XL_ClipReplaceWithPath(PDEV* pdev, BYTE region);
// Intersects the clip in force with the current path under the non-zero winding rule (subpaths
// that all turn the same way give their union). The device's clip then matches neither cache: both
// are forgotten, so that the next call's clip is written again whatever it is, and the page clip
// counts as changed.
void XL_ClipIntersectWithPath(PDEV* pdev, BYTE region);
// The clip mode of the path walker: compares the path with the clip path cache (which then holds
// it) and writes it as the clip when it differs. Returns 1.
struct PathSource;
int XL_WriteClipPath(PDEV* pdev, const PathSource& path);
