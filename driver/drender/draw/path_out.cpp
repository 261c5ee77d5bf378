#include "drender/draw/path_out.h"

#include <vector>

#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr ULONG kNoColor = 0xFFFFFFFF;
constexpr int kBezierSteps = 8;

struct Figure {
    std::vector<POINTL> points;
    bool closed = false;
};

LONG FixToDots(FIX v) { return (v + 8) >> 4; }

bool SameBrush(const XLSTATE& xl, BYTE kind, const BYTE* value, WORD length)
{
    if (xl.byBrushKind != kind || xl.wBrushLen != length) {
        return false;
    }
    for (WORD i = 0; i < length; ++i) {
        if (!xl.pBrushData || xl.pBrushData[i] != value[i]) {
            return false;
        }
    }
    return true;
}

bool Monochrome(const PDEV* pdev) { return PdevSettings(pdev).nColorMode == 1; }

BYTE GrayOf(ULONG color)
{
    const ULONG r = color & 0xFF;
    const ULONG g = (color >> 8) & 0xFF;
    const ULONG b = (color >> 16) & 0xFF;
    return static_cast<BYTE>((r * 30 + g * 59 + b * 11 + 50) / 100);
}

// The path's figures in device dots; curves become lines.
std::vector<Figure> ReadFigures(PATHOBJ* ppo)
{
    std::vector<Figure> figures;
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd{};
    POINTL last{0, 0};
    bool more = true;
    while (more) {
        more = PATHOBJ_bEnum(ppo, &pd) != FALSE;
        if (pd.count == 0 || !pd.pptfx) {
            continue;
        }
        ULONG i = 0;
        if ((pd.flags & PD_BEGINSUBPATH) || figures.empty()) {
            figures.emplace_back();
            last = POINTL{FixToDots(pd.pptfx[0].x), FixToDots(pd.pptfx[0].y)};
            figures.back().points.push_back(last);
            i = 1;
        }
        Figure& f = figures.back();
        if (pd.flags & PD_BEZIERS) {
            const POINTFIX* p = pd.pptfx;
            POINTFIX start{last.x * 16, last.y * 16};
            for (; i + 2 < pd.count; i += 3) {
                const POINTFIX c1 = p[i], c2 = p[i + 1], e = p[i + 2];
                for (int s = 1; s <= kBezierSteps; ++s) {
                    const double t = static_cast<double>(s) / kBezierSteps;
                    const double u = 1 - t;
                    const double x =
                        u * u * u * start.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * e.x;
                    const double y =
                        u * u * u * start.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * e.y;
                    f.points.push_back(POINTL{FixToDots(static_cast<FIX>(x)), FixToDots(static_cast<FIX>(y))});
                }
                start = e;
            }
        } else {
            for (; i < pd.count; ++i) {
                f.points.push_back(POINTL{FixToDots(pd.pptfx[i].x), FixToDots(pd.pptfx[i].y)});
            }
        }
        last = f.points.back();
        if (pd.flags & PD_CLOSEFIGURE) {
            f.closed = true;
        }
    }
    return figures;
}

bool FitsSInt16(LONG v) { return v >= -32768 && v <= 32767; }

// A single closed figure of four corners on the axes: its box.
bool AsRectangle(const std::vector<Figure>& figures, SHORT box[4])
{
    if (figures.size() != 1 || !figures[0].closed) {
        return false;
    }
    std::vector<POINTL> p = figures[0].points;
    if (p.size() == 5 && p[4].x == p[0].x && p[4].y == p[0].y) {
        p.pop_back();
    }
    if (p.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const POINTL& a = p[i];
        const POINTL& b = p[(i + 1) % 4];
        if (a.x != b.x && a.y != b.y) {
            return false;
        }
    }
    LONG x1 = p[0].x, y1 = p[0].y, x2 = p[0].x, y2 = p[0].y;
    for (const POINTL& q : p) {
        x1 = q.x < x1 ? q.x : x1;
        y1 = q.y < y1 ? q.y : y1;
        x2 = q.x > x2 ? q.x : x2;
        y2 = q.y > y2 ? q.y : y2;
    }
    if (!FitsSInt16(x1) || !FitsSInt16(y1) || !FitsSInt16(x2) || !FitsSInt16(y2)) {
        return false;
    }
    box[0] = static_cast<SHORT>(x1);
    box[1] = static_cast<SHORT>(y1);
    box[2] = static_cast<SHORT>(x2);
    box[3] = static_cast<SHORT>(y2);
    return true;
}

// NewPath, the figures, PaintPath with the current pen and brush.
BOOL PaintFigures(PDEV* pdev, const std::vector<Figure>& figures, BYTE fillMode)
{
    BOOL ok = XL_SetFillMode(pdev, fillMode) && XL_NewPath(pdev);
    for (const Figure& f : figures) {
        if (f.points.empty() || !ok) {
            continue;
        }
        ok = XL_SetCursor(pdev, f.points[0].x, f.points[0].y);
        std::vector<POINTS> rest;
        for (size_t i = 1; i < f.points.size(); ++i) {
            if (!FitsSInt16(f.points[i].x) || !FitsSInt16(f.points[i].y)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            rest.push_back(POINTS{static_cast<SHORT>(f.points[i].x), static_cast<SHORT>(f.points[i].y)});
        }
        for (size_t at = 0; ok && at < rest.size(); at += 0x7FFF) {
            const size_t n = rest.size() - at < 0x7FFF ? rest.size() - at : 0x7FFF;
            ok = XL_Polyline(pdev, static_cast<WORD>(n), rest.data() + at) != 0;
        }
        if (ok && f.closed) {
            ok = XL_CloseSubPath(pdev);
            XL_RecordPathMark(pdev, kXlMarkClosedSubPath);
        }
    }
    if (ok) {
        ok = XL_PaintPath(pdev);
        XL_RecordPathMark(pdev, kXlMarkPaintedPath);
    }
    return ok;
}

BOOL DrawPath(SURFOBJ* pso, PATHOBJ* ppo, ULONG penColor, ULONG brushColor, FLONG options)
{
    PDEV* pdev = pso && ppo ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<Figure> figures = ReadFigures(ppo);
    if (!XL_SetSolidPen(pdev, penColor) || !XL_SetSolidBrush(pdev, brushColor)) {
        return FALSE;
    }
    XL_SetPenWidth(pdev, 1);
    SHORT box[4];
    if (AsRectangle(figures, box)) {
        XL_SetFillMode(pdev, (options & FP_WINDINGMODE) ? 1 : 0);
        return XL_Rectangle(pdev, 2, box, FALSE) ? TRUE : FALSE;
    }
    return PaintFigures(pdev, figures, (options & FP_WINDINGMODE) ? 1 : 0);
}

BOOL NotSupported()
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

}  // namespace

BOOL XL_SetSolidBrush(PDEV* pdev, ULONG color)
{
    if (color == kNoColor) {
        XL_SetBrushSourceCurPattern(pdev, nullptr, 0, 0, 0, TRUE);
        return TRUE;
    }
    const bool mono = Monochrome(pdev);
    if (!XL_SetColorSpace(pdev, mono ? kXlColorGray : kXlColorRgb, nullptr, 0)) {
        return FALSE;
    }
    const BYTE rgb[3] = {static_cast<BYTE>(color), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color >> 16)};
    const BYTE gray = GrayOf(color);
    const BYTE kind = mono ? kXlBrushGray : kXlBrushRgb;
    const BYTE* value = mono ? &gray : rgb;
    const WORD length = mono ? 1 : 3;
    if (SameBrush(pdev->xl, kind, value, length)) {
        return TRUE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    if (mono) {
        XlUByte(&b, gray, kAttrGrayLevel);
    } else {
        XlUByteArray(&b, rgb, 3, kAttrRGBColor);
    }
    XlOperator(&b, kOpSetBrushSource);
    XL_CacheBrushSource(pdev, kind, value, length);
    return XlEnd(&b);
}

BOOL XL_SetSolidPen(PDEV* pdev, ULONG color)
{
    if (color == kNoColor) {
        return XL_SetPenSource(pdev, TRUE, 0, 0, 0, 0);
    }
    if (!XL_SetColorSpace(pdev, Monochrome(pdev) ? kXlColorGray : kXlColorRgb, nullptr, 0)) {
        return FALSE;
    }
    return XL_SetPenSource(pdev, FALSE, GrayOf(color), static_cast<BYTE>(color), static_cast<BYTE>(color >> 8),
                           static_cast<BYTE>(color >> 16));
}

void XL_SetBrushSourceCurPattern(PDEV* pdev, const BYTE*, WORD, WORD, DWORD, BOOL nullBrush)
{
    if (!IsValidPdev(pdev) || !nullBrush || pdev->xl.byBrushKind == kXlBrushNull) {
        return;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByte(&b, 0, kAttrNullBrush);
    XlOperator(&b, kOpSetBrushSource);
    XL_CacheBrushSource(pdev, kXlBrushNull, nullptr, 0);
    XlEnd(&b);
}

int XL_Rectangle(PDEV* pdev, int count, const SHORT box[4], BOOL pathOnly)
{
    if (count <= 1 || !IsValidPdev(pdev)) {
        return 1;
    }
    XlWriteOperator(pdev, pathOnly ? kOpRectanglePath : kOpRectangle,
                    [&](XLBUF* b) { XlSInt16Box(b, box[0], box[1], box[2], box[3], kAttrBoundingBox); });
    XL_RecordPathMark(pdev, pathOnly ? kXlMarkRectanglePath : kXlMarkRectangle);
    return 1;
}

int XL_Polyline(PDEV* pdev, WORD count, const POINTS* points)
{
    XL_LinePath(pdev, points, count);
    return 1;
}

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS*, MIX)
{
    return DrawPath(pso, ppo, pbo ? pbo->iSolidColor : kNoColor, kNoColor, 0);
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, BRUSHOBJ* pbo, POINTL*, MIX, FLONG options)
{
    return DrawPath(pso, ppo, kNoColor, pbo ? pbo->iSolidColor : kNoColor, options);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pboStroke, LINEATTRS*,
                          BRUSHOBJ* pboFill, POINTL*, MIX, FLONG options)
{
    return DrawPath(pso, ppo, pboStroke ? pboStroke->iSolidColor : kNoColor, pboFill ? pboFill->iSolidColor : kNoColor,
                    options);
}

BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*, MIX)
{
    PDEV* pdev = pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!IsValidPdev(pdev) || !FitsSInt16(x2) || !FitsSInt16(y2)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!XL_SetSolidPen(pdev, pbo ? pbo->iSolidColor : kNoColor) || !XL_SetSolidBrush(pdev, kNoColor)) {
        return FALSE;
    }
    const POINTS end{static_cast<SHORT>(x2), static_cast<SHORT>(y2)};
    BOOL ok = XL_SetPenWidth(pdev, 1) && XL_NewPath(pdev) && XL_SetCursor(pdev, x1, y1) && XL_Polyline(pdev, 1, &end) &&
              XL_PaintPath(pdev);
    XL_RecordPathMark(pdev, kXlMarkLinePath);
    return ok;
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX)
{
    PDEV* pdev = pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!IsValidPdev(pdev) || !pco) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pco->iDComplexity == DC_COMPLEX) {
        return NotSupported();
    }
    const RECTL& r = pco->rclBounds;
    if (!FitsSInt16(r.left) || !FitsSInt16(r.top) || !FitsSInt16(r.right) || !FitsSInt16(r.bottom)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!XL_SetSolidPen(pdev, kNoColor) || !XL_SetSolidBrush(pdev, pbo ? pbo->iSolidColor : kNoColor)) {
        return FALSE;
    }
    const SHORT box[4] = {static_cast<SHORT>(r.left), static_cast<SHORT>(r.top), static_cast<SHORT>(r.right),
                          static_cast<SHORT>(r.bottom)};
    return XL_Rectangle(pdev, 2, box, FALSE) ? TRUE : FALSE;
}

BOOL DrvBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4)
{
    return NotSupported();
}

BOOL DrvCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return NotSupported(); }

BOOL DrvStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                   POINTL*, ULONG)
{
    return NotSupported();
}

BOOL DrvStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                      POINTL*, ULONG, BRUSHOBJ*, DWORD)
{
    return NotSupported();
}

BOOL DrvGradientFill(SURFOBJ*, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*, POINTL*, ULONG)
{
    return NotSupported();
}

BOOL DrvTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX)
{
    return NotSupported();
}

BOOL DrvRealizeBrush(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) { return NotSupported(); }

ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_PATHOBJ; }

PIFIMETRICS DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*) { return nullptr; }
PVOID DrvQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*) { return nullptr; }
LONG DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, PVOID, PVOID, ULONG) { return -1; }
void DrvDestroyFont(FONTOBJ*) {}
LONG DrvQueryTrueTypeOutline(DHPDEV, FONTOBJ*, HGLYPH, BOOL, PVOID, ULONG, PVOID) { return -1; }
