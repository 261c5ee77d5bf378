#include "drender/draw/path_out.h"

#include <new>
#include <vector>

#include "drender/draw/clip.h"
#include "drender/draw/pen_brush.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr LONG kS16Min = -32768;
constexpr LONG kS16Max = 32767;
// NumberOfPoints is 16-bit; a record with more points is written in runs of this many, a multiple
// of three so that Bezier runs keep whole curves.
constexpr ULONG kMaxRunPoints = 65535;

// A GDI point (28.4 fixed point) in device units, rounded toward minus infinity and kept in the
// 16-bit range (clamped, never wrapped).
POINTS ToDevice(const POINTFIX& p) { return POINTS{XlClamp16(p.x >> 4), XlClamp16(p.y >> 4)}; }

BYTE TypeOfOffsets(const std::vector<long long>& offsets)
{
    BYTE type = kXlPointSByte;
    for (long long v : offsets) {
        if (v < kS16Min || v > kS16Max) {
            return 0;
        }
        if (v < -128 || v > 127) {
            type = kXlPointSInt16;
        }
    }
    return type;
}

// The offsets of count points from their references (reference(i) gives point i's reference);
// the points are rewritten only when every offset fits in 16 bits.
template <typename Reference>
BYTE MakeOffsets(POINTS* points, ULONG count, Reference reference)
{
    std::vector<long long> offsets;
    offsets.reserve(2 * static_cast<size_t>(count));
    for (ULONG i = 0; i < count; ++i) {
        const POINTS ref = reference(i);
        offsets.push_back(static_cast<long long>(points[i].x) - ref.x);
        offsets.push_back(static_cast<long long>(points[i].y) - ref.y);
    }
    const BYTE type = TypeOfOffsets(offsets);
    if (type != 0) {
        for (ULONG i = 0; i < count; ++i) {
            points[i].x = static_cast<SHORT>(offsets[2 * i]);
            points[i].y = static_cast<SHORT>(offsets[2 * i + 1]);
        }
    }
    return type;
}

// Writes count points (absolute, device units) as the next segments of the current subpath from
// `start`: relative lines or Beziers in runs of at most kMaxRunPoints points, or, where an offset
// does not fit in 16 bits, the same run with absolute points.
void WriteSegments(PDEV* pdev, const POINTS* points, ULONG count, POINTS start, bool beziers)
{
    ULONG at = 0;
    while (at < count) {
        const ULONG n = count - at < kMaxRunPoints ? count - at : kMaxRunPoints;
        std::vector<POINTS> run(points + at, points + at + n);
        const BYTE type = beziers ? MakeBezierRelPoints(run.data(), start, n) : MakeRelPoints(run.data(), start, n);
        if (type == 0) {
            if (beziers) {
                XL_BezierPath(pdev, static_cast<WORD>(n), points + at);
            } else {
                XL_LinePath(pdev, points + at, static_cast<WORD>(n));
            }
        } else if (beziers) {
            if (type == kXlPointSByte) {
                std::vector<signed char> bytes;
                for (const POINTS& p : run) {
                    bytes.push_back(static_cast<signed char>(p.x));
                    bytes.push_back(static_cast<signed char>(p.y));
                }
                XL_BezierRelPath(pdev, type, bytes.data(), static_cast<WORD>(n));
            } else {
                XL_BezierRelPath(pdev, type, run.data(), static_cast<WORD>(n));
            }
        } else {
            XL_LineRelPath(pdev, static_cast<WORD>(n), run.data(), type);
        }
        start = points[at + n - 1];
        at += n;
    }
}

// Writes a point array with its count, point type and data length (LineRelPath, BezierPath).
BOOL WritePointArray(PDEV* pdev, XlOp op, WORD count, const POINTS* points, BYTE pointType)
{
    return XlWriteOperator(
        pdev, op,
        [&](XLBUF* b) {
            XlUInt16(b, count, kAttrNumberOfPoints);
            XlUByte(b, pointType, kAttrPointType);
        },
        [&](XLBUF* b) {
            XlDataLength(b, (pointType == kXlPointSByte ? 2u : 4u) * count, true);
            for (WORD i = 0; i < count; ++i) {
                if (pointType == kXlPointSByte) {
                    XlPutByte(b, static_cast<BYTE>(points[i].x));
                    XlPutByte(b, static_cast<BYTE>(points[i].y));
                } else {
                    XlPutU16(b, static_cast<WORD>(points[i].x));
                    XlPutU16(b, static_cast<WORD>(points[i].y));
                }
            }
        });
}

BOOL WriteBox(PDEV* pdev, XlOp op, DWORD mark, int count, const SHORT box[4])
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, mark);
    if (count < 2 || !box) {
        return TRUE;
    }
    return XlWriteOperator(pdev, op,
                           [&](XLBUF* b) { XlSInt16Box(b, box[0], box[1], box[2], box[3], kAttrBoundingBox); });
}

void SetRopOfMix(PDEV* pdev, MIX mix) { XL_SetROP(pdev, static_cast<BYTE>(MixToRop3(mix & 0xFF, 1) >> 16)); }

BYTE FillModeOf(FLONG options) { return options == FP_ALTERNATEMODE ? 1 : 0; }

// NewPath, the path, PaintPath.
BOOL PaintPathObj(PDEV* pdev, PATHOBJ* ppo, BYTE fillMode)
{
    XL_SetFillMode(pdev, fillMode);
    XL_NewPath(pdev);
    XL_WritePathObj(pdev, ppo, 0);
    XL_PaintPath(pdev);
    return TRUE;
}

// Realises the brushes GDI has not realised yet; FALSE (ERROR_NOT_SUPPORTED) when one of them
// cannot be written, before anything is written.
bool BrushesWritable(BRUSHOBJ* a, BRUSHOBJ* b = nullptr)
{
    RealizeIfNeeded(a);
    RealizeIfNeeded(b);
    if (IsUnwritableBrush(a) || IsUnwritableBrush(b)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    return true;
}

// The entry checks: Fail for an invalid PDEV, Done when nothing is to be written, else Draw.
enum class Entry { Fail, Done, Draw };
Entry Enter(SURFOBJ* pso, PDEV** pdev)
{
    bool draw = false;
    *pdev = DrawingEntry(pso, &draw);
    return !*pdev ? Entry::Fail : (draw ? Entry::Draw : Entry::Done);
}

// Clip, null brush and raster operation of a stroke.
void SetupStroke(PDEV* pdev, CLIPOBJ* pco, MIX mix)
{
    XL_SetupClip(pdev, pco, nullptr);
    XL_SetupBrush(pdev, nullptr, nullptr);
    SetRopOfMix(pdev, mix);
}

// Clip, brush, raster operation and the null pen of a fill; FALSE when the brush cannot be
// written (nothing is written then).
bool SetupFill(PDEV* pdev, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix)
{
    if (!BrushesWritable(pbo)) {
        return false;
    }
    XL_SetupClip(pdev, pco, nullptr);
    XL_SetupBrush(pdev, pbo, nullptr);
    SetRopOfMix(pdev, mix);
    XL_SetupPen(pdev, nullptr, nullptr, nullptr);
    return true;
}

}  // namespace

PDEV* DrawingEntry(SURFOBJ* pso, bool* draw)
{
    PDEV* pdev = pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    *draw = false;
    if (!IsValidPdev(pdev)) {
        return nullptr;
    }
    pdev->bPageHasDrawing = 1;
    // While banding, only the band flagged in its record writes output (GDI draws every band).
    const bool bandSkipped =
        pdev->bBanding && pdev->iBand >= 0 && pdev->iBand < 129 && !(pdev->bandTable[pdev->iBand][5] & 1);
    *draw = !bandSkipped && !pdev->bCancel;
    return pdev;
}

PathSource PathObjSource(PATHOBJ* ppo)
{
    return PathSource{[ppo] { PATHOBJ_vEnumStart(ppo); }, [ppo](PATHDATA* pd) { return PATHOBJ_bEnum(ppo, pd); }};
}

int XL_WritePathObj(PDEV* pdev, PATHOBJ* ppo, int mode)
{
    if (!ppo) {
        return 1;
    }
    return XL_WritePathRecords(pdev, PathObjSource(ppo), mode);
}

int XL_WritePathRecords(PDEV* pdev, const PathSource& path, int mode)
{
    if (!IsValidPdev(pdev)) {
        return 1;
    }
    if (mode == 1) {
        return XL_WriteClipPath(pdev, path);
    }
    path.start();
    POINTS current{0, 0};
    bool more = true;
    while (more) {
        PATHDATA pd{};
        more = path.next(&pd) != FALSE;
        if (pd.count == 0 || !pd.pptfx) {
            continue;
        }
        std::vector<POINTS> pts;
        try {
            pts.resize(pd.count);
        } catch (const std::bad_alloc&) {
            continue;  // the record is left out; the walk goes on
        }
        for (ULONG i = 0; i < pd.count; ++i) {
            pts[i] = ToDevice(pd.pptfx[i]);
        }
        const bool beziers = (pd.flags & PD_BEZIERS) != 0;
        const FLONG flags = pd.flags & ~static_cast<FLONG>(PD_RESETSTYLE);
        bool written = false;
        if (flags & PD_BEGINSUBPATH) {
            const POINTL first{pts[0].x, pts[0].y};
            XL_SetCursorAt(pdev, TRUE, &first);
            if (pd.count >= 2) {
                WriteSegments(pdev, pts.data() + 1, pd.count - 1, pts[0], beziers);
                written = true;
            }
            current = pts[pd.count - 1];
        }
        if (flags == 0 || flags == PD_BEZIERS) {
            WriteSegments(pdev, pts.data(), pd.count, current, beziers);
            current = pts[pd.count - 1];
        }
        if (flags & PD_ENDSUBPATH) {
            if (!written) {
                WriteSegments(pdev, pts.data(), pd.count, current, beziers);
                current = pts[pd.count - 1];
            }
            if (flags & PD_CLOSEFIGURE) {
                XL_CloseSubPath(pdev);
            }
        }
    }
    return 1;
}

BYTE MakeRelPoints(POINTS* points, POINTS start, ULONG count)
{
    return MakeOffsets(points, count, [&](ULONG i) { return i == 0 ? start : points[i - 1]; });
}

BYTE MakeBezierRelPoints(POINTS* points, POINTS start, ULONG count)
{
    return MakeOffsets(points, count, [&](ULONG i) { return i < 3 ? start : points[(i / 3) * 3 - 1]; });
}

BOOL XL_LineRelPath(PDEV* pdev, WORD count, const POINTS* points, BYTE pointType)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, kXlMarkLineRelPath);
    if (!points || count == 0) {
        return TRUE;
    }
    return WritePointArray(pdev, kOpLineRelPath, count, points, pointType);
}

BOOL XL_BezierPath(PDEV* pdev, WORD count, const POINTS* points)
{
    if (!IsValidPdev(pdev) || !points || count == 0) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, kXlMarkBezierPath);
    return WritePointArray(pdev, kOpBezierPath, count, points, kXlPointSInt16);
}

BOOL XL_WriteRectanglePath(PDEV* pdev, int count, const SHORT box[4])
{
    return WriteBox(pdev, kOpRectanglePath, kXlMarkRectanglePath, count, box);
}

BOOL XL_WriteRectangle(PDEV* pdev, int count, const SHORT box[4])
{
    return WriteBox(pdev, kOpRectangle, kXlMarkRectangle, count, box);
}

int XL_Rectangle(PDEV* pdev, int count, const SHORT box[4], BOOL pathOnly)
{
    if (pathOnly) {
        XL_WriteRectanglePath(pdev, count, box);
    } else {
        XL_WriteRectangle(pdev, count, box);
    }
    return 1;
}

int XL_Polyline(PDEV* pdev, WORD count, const POINTS* points)
{
    XL_LinePath(pdev, points, count);
    return 1;
}

ULONG MixToRop3(ULONG mix, int)
{
    // The ternary raster-operation codes of the sixteen pattern operations, by mix 1..16.
    static const ULONG kRop[16] = {
        0x00000042,  // R2_BLACK: BLACKNESS
        0x000500A9,  // R2_NOTMERGEPEN: DPon
        0x000A0329,  // R2_MASKNOTPEN: DPna
        0x000F0001,  // R2_NOTCOPYPEN: Pn
        0x00500325,  // R2_MASKPENNOT: PDna
        0x00550009,  // R2_NOT: DSTINVERT
        0x005A0049,  // R2_XORPEN: PATINVERT
        0x005F00E9,  // R2_NOTMASKPEN: DPan
        0x00A000C9,  // R2_MASKPEN: DPa
        0x00A50065,  // R2_NOTXORPEN: PDxn
        0x00AA0029,  // R2_NOP: D
        0x00AF0229,  // R2_MERGENOTPEN: DPno
        0x00F00021,  // R2_COPYPEN: PATCOPY
        0x00F50225,  // R2_MERGEPENNOT: PDno
        0x00FA0089,  // R2_MERGEPEN: DPo
        0x00FF0062,  // R2_WHITE: WHITENESS
    };
    const ULONG m = mix & 0xFF;
    return m >= 1 && m <= 16 ? kRop[m - 1] : 0xFFFFFFFF;
}

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL*, LINEATTRS* line,
                   MIX mix)
{
    PDEV* pdev = nullptr;
    if (const Entry e = Enter(pso, &pdev); e != Entry::Draw) {
        return e == Entry::Done;
    }
    SetupStroke(pdev, pco, mix);
    XL_SetupPen(pdev, line, pbo, pxo);
    return PaintPathObj(pdev, ppo, 0);
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG options)
{
    PDEV* pdev = nullptr;
    if (const Entry e = Enter(pso, &pdev); e != Entry::Draw) {
        return e == Entry::Done;
    }
    if (!SetupFill(pdev, pco, pbo, mix)) {
        return FALSE;
    }
    return PaintPathObj(pdev, ppo, FillModeOf(options));
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* line,
                          BRUSHOBJ* pboFill, POINTL* brushOrg, MIX mixFill, FLONG options)
{
    PDEV* pdev = nullptr;
    const Entry e = Enter(pso, &pdev);
    if (e == Entry::Fail) {
        return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, line, pboFill, brushOrg, mixFill, options);
    }
    if (e == Entry::Done) {
        return TRUE;
    }
    if (!BrushesWritable(pboFill)) {
        return FALSE;
    }
    XL_SetupClip(pdev, pco, nullptr);
    RealizeIfNeeded(pboStroke);
    XL_SetupPen(pdev, line, pboStroke, pxo);
    XL_SetupBrush(pdev, pboFill, nullptr);
    SetRopOfMix(pdev, mixFill);
    XL_SetupPen(pdev, line, pboStroke, pxo);
    return PaintPathObj(pdev, ppo, FillModeOf(options));
}

BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*, MIX mix)
{
    PDEV* pdev = nullptr;
    if (const Entry e = Enter(pso, &pdev); e != Entry::Draw) {
        return e == Entry::Done;
    }
    SetupStroke(pdev, pco, mix);
    LINEATTRS line{};
    line.fl = LA_ALTERNATE;
    line.iJoin = 1;
    line.iEndCap = 2;
    line.elWidth.l = 1;
    XL_SetupPen(pdev, &line, pbo, nullptr);
    XL_SetFillMode(pdev, 0);
    XL_NewPath(pdev);
    // Device coordinates beyond the 16-bit range are clamped, never wrapped.
    const POINTL from{XlClamp16(x1), XlClamp16(y1)};
    const POINTS to{XlClamp16(x2), XlClamp16(y2)};
    XL_SetCursorAt(pdev, TRUE, &from);
    XL_Polyline(pdev, 1, &to);
    XL_PaintPath(pdev);
    return TRUE;
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix)
{
    PDEV* pdev = nullptr;
    if (const Entry e = Enter(pso, &pdev); e != Entry::Draw) {
        return e == Entry::Done;
    }
    if (!SetupFill(pdev, pco, pbo, mix)) {
        return FALSE;
    }
    XL_SetFillMode(pdev, 0);
    if (!pco) {
        return TRUE;
    }
    const auto boxOf = [](const RECTL& r, SHORT box[4]) {
        box[0] = XlClamp16(r.left);
        box[1] = XlClamp16(r.top);
        box[2] = XlClamp16(r.right);
        box[3] = XlClamp16(r.bottom);
    };
    SHORT box[4];
    if (pco->iDComplexity == DC_TRIVIAL || pco->iDComplexity == DC_RECT) {
        boxOf(pco->rclBounds, box);
        XL_Rectangle(pdev, 2, box, FALSE);
    } else if (pco->iDComplexity == DC_COMPLEX) {
        CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
        ENUMRECTS batch{};
        bool more = true;
        while (more) {
            batch.c = 0;
            more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch)) != FALSE;
            for (ULONG i = 0; i < batch.c && i < 1; ++i) {
                boxOf(batch.arcl[i], box);
                XL_Rectangle(pdev, 2, box, FALSE);
            }
        }
    }
    return TRUE;
}
