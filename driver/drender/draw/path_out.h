// Path output: the drawing entry points GDI calls for paths and lines, the path walker that writes
// a GDI path as PCL XL path operators with relative coordinates, and the segment and rectangle
// writers. Text is in drender/text/text_out.h, bit-block transfers and gradients in
// drender/draw/transfers.h.
#pragma once

#include <functional>

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// The page marks of the writers here (the others are in drender/xl/xl_state.h).
constexpr DWORD kXlMarkLineRelPath = 0x100;

// The PDEV of a drawing entry's surface, after the checks every drawing entry makes: null for an
// invalid PDEV (nothing may be written); otherwise the page is marked drawn and *draw says whether
// output is wanted (FALSE on a band that writes no output, or after the job was cancelled).
PDEV* DrawingEntry(SURFOBJ* pso, bool* draw);

// A path's records one after another: `start` rewinds, `next` fills the next record and returns
// FALSE when that record is the last.
struct PathSource {
    std::function<void()> start;
    std::function<BOOL(PATHDATA*)> next;
};
PathSource PathObjSource(PATHOBJ* ppo);

// Writes the path's segments into the current path (mode 0), or as the clip path (mode 1, with
// the clip path cache; see drender/draw/clip.h). Returns 1.
int XL_WritePathObj(PDEV* pdev, PATHOBJ* ppo, int mode);
int XL_WritePathRecords(PDEV* pdev, const PathSource& path, int mode);

// Rewrites count absolute points in place as chained offsets, the first from `start`. Returns the
// PCL XL point type (1: every offset in -128..127, 3: 16-bit), or 0 when an offset does not fit
// in 16 bits (the points are then left as they were).
BYTE MakeRelPoints(POINTS* points, POINTS start, ULONG count);
// The same for a Bezier run: every point relative to the start of its curve, which is `start` and
// then every third point.
BYTE MakeBezierRelPoints(POINTS* points, POINTS start, ULONG count);

// LineRelPath of count relative points of the point type (1: one byte per coordinate, 3: two).
BOOL XL_LineRelPath(PDEV* pdev, WORD count, const POINTS* points, BYTE pointType);
// BezierPath of count absolute 16-bit points.
BOOL XL_BezierPath(PDEV* pdev, WORD count, const POINTS* points);

// A box of four 16-bit values (left, top, right, bottom): nothing unless count is above 1 and a
// box is given. XL_WriteRectanglePath writes RectanglePath, XL_WriteRectangle a Rectangle painted
// with the current pen and brush; both record their page mark.
BOOL XL_WriteRectanglePath(PDEV* pdev, int count, const SHORT box[4]);
BOOL XL_WriteRectangle(PDEV* pdev, int count, const SHORT box[4]);
// XL_WriteRectanglePath when pathOnly is set, else XL_WriteRectangle. Returns 1.
int XL_Rectangle(PDEV* pdev, int count, const SHORT box[4], BOOL pathOnly);
// The points as one LinePath (EndPoint for one point, else a point array); returns 1.
int XL_Polyline(PDEV* pdev, WORD count, const POINTS* points);

// GDI's mix (its low byte, R2_BLACK 1 .. R2_WHITE 16) as the ternary raster operation of the same
// pattern operation, the ROP3 in bits 16-23; any other mix gives 0xFFFFFFFF. direction is 1.
ULONG MixToRop3(ULONG mix, int direction);

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* brushOrg,
                   LINEATTRS* line, MIX mix);
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* brushOrg, MIX mix, FLONG options);
BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* line,
                          BRUSHOBJ* pboFill, POINTL* brushOrg, MIX mixFill, FLONG options);
BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds, MIX mix);
BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* brushOrg, MIX mix);
