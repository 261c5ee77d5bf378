// Page geometry: the paper in print orientation, its printable area in 0.1 mm and in device dots,
// the physical page and the offset of the printable area, from the settings, the resolution and
// the model's paper rows; the paper questions of the job engine; the drawing surface's band.
#pragma once

#include "common/model/model_info.h"
#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// What FindPaperForSettings tells of a paper: size and margins (0.1 mm), the row's per-resolution
// margin table (dots) and the seven values after it in the row.
struct PAPERINFO {
    LONG nWidth;
    LONG nLength;
    LONG aMargin[4];  // left, top, right, bottom
    PAPERRESMARGIN aResMargin[6];
    LONG aExtra[4];
    LONG bMargins;
    LONG bResMargins;
    LONG bExtra;
};

// Dots at `resolution` from a length in 0.1 mm (thousandths of an inch rounded, then dots).
LONG MM10ToDots(LONG mm10, LONG resolution);

// The geometry of the document paper for orientation 1 (portrait) or 2 (landscape), with the
// settings' resolution and margins. With a PDEV, the 16 bytes after its geometries are cleared too.
void ComputeSheetGeometry(PAGEGEOM* out, const OEMDEV* settings, int orientation, PDEV* pdev = nullptr);
// The margins (dots) of `resolution` in the model's "UserPaper" margin table; 0 when it has none.
void GetResolutionMargins(LONG margins[4], LONG resolution);
// The same for the output paper: its size and margins, its row's margin table and the pixel table of
// the paper it is printed on.
void ComputeOutSheetGeometry(PAGEGEOM* out, const OEMDEV* settings, int orientation);
// Whether the output paper is the document paper itself (no layout onto another paper).
bool IsOutPaperAsOriginal(const MODELINFO* model, const OEMDEV* settings);
// The output paper's size and margins (0.1 mm); either out may be null. False when the model has no
// row for the output paper.
bool GetOutPaperExtent(const MODELINFO* model, const OEMDEV* settings, LONG size[2], LONG margins[4]);
// The paper row that the settings print on: its key, its code and the row's facts; each out may be
// null. False when the model has no such row.
bool FindPaperForSettings(const MODELINFO* model, const OEMDEV* settings, LPSTR key, SHORT* code, PAPERINFO* info,
                          LPCSTR* deviceText);
// The same for the settings of a page: the PDEV's settings with the page's attributes laid over.
bool FindPaperRowForPageAttr(const MODELINFO* model, const PDEV* pdev, const PAGEATTR* attr, LPSTR key, SHORT* code,
                             PAPERINFO* info, LPCSTR* deviceText);
// The drawing surface for `bands` bands (the renderer uses one): the band size and the row width
// in bytes (24 bits a pixel). The band table and erase rectangle are kept in the PDEV. Each table
// entry is origin x, y, extent x, y, row bytes and a flag word (1 on the last band); with bit 0 of
// dwRasterBits a band of the whole page follows the bands (flag 2; with one band, that band gets
// the flag).
void ComputeBandLayout(PDEV* pdev, int bands, SIZEL* bandSize, LONG* rowBytes);
