// Writers of the cursor and of paths; the path writers record the page's visible marks.
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr LONG kS16Min = -32768;
constexpr LONG kS16Max = 32767;

LONG Clamp16(long long v) { return static_cast<LONG>(v < kS16Min ? kS16Min : (v > kS16Max ? kS16Max : v)); }

}  // namespace

BOOL XL_SetCursor(PDEV* pdev, LONG x, LONG y)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    if (x >= kS16Min && x <= kS16Max && y >= kS16Min && y <= kS16Max) {
        XlSInt16XY(&b, static_cast<SHORT>(x), static_cast<SHORT>(y), kAttrPoint);
        XlOperator(&b, kOpSetCursor);
        return XlEnd(&b);
    }
    // Out of the 16-bit range: the nearest in-range value where a coordinate is out of range and
    // 0 elsewhere, then relative moves by the rest (more than one for a rest beyond 16 bits).
    const LONG startX = x < kS16Min || x > kS16Max ? Clamp16(x) : 0;
    const LONG startY = y < kS16Min || y > kS16Max ? Clamp16(y) : 0;
    XlSInt16XY(&b, static_cast<SHORT>(startX), static_cast<SHORT>(startY), kAttrPoint);
    XlOperator(&b, kOpSetCursor);
    long long restX = static_cast<long long>(x) - startX;
    long long restY = static_cast<long long>(y) - startY;
    do {
        const LONG stepX = Clamp16(restX);
        const LONG stepY = Clamp16(restY);
        XlSInt16XY(&b, static_cast<SHORT>(stepX), static_cast<SHORT>(stepY), kAttrPoint);
        XlOperator(&b, kOpSetCursorRel);
        restX -= stepX;
        restY -= stepY;
    } while (restX != 0 || restY != 0);
    return XlEnd(&b);
}

BOOL XL_SetCursorAt(PDEV* pdev, BOOL move, const POINTL* point)
{
    if (!move || !point) {
        return TRUE;
    }
    return XL_SetCursor(pdev, point->x, point->y);
}

BOOL XL_CloseSubPath(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, kXlMarkClosedSubPath);
    return XlWriteBareOperator(pdev, kOpCloseSubPath);
}

BOOL XL_PaintPath(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, kXlMarkPaintedPath);
    return XlWriteBareOperator(pdev, kOpPaintPath);
}

BOOL XL_LinePath(PDEV* pdev, const POINTS* points, WORD count)
{
    if (!IsValidPdev(pdev) || !points || count == 0) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, kXlMarkLinePath);
    XLBUF b;
    XlBegin(&b, pdev);
    if (count == 1) {
        XlSInt16XY(&b, points[0].x, points[0].y, kAttrEndPoint);
        XlOperator(&b, kOpLinePath);
        return XlEnd(&b);
    }
    XlUInt16(&b, count, kAttrNumberOfPoints);
    XlUByte(&b, kXlPointSInt16, kAttrPointType);
    XlOperator(&b, kOpLinePath);
    XlDataLength(&b, 4u * count, true);
    for (WORD i = 0; i < count; ++i) {
        XlPutU16(&b, static_cast<WORD>(points[i].x));
        XlPutU16(&b, static_cast<WORD>(points[i].y));
    }
    return XlEnd(&b);
}

BOOL XL_BezierRelPath(PDEV* pdev, BYTE pointType, const void* points, WORD count)
{
    if (!IsValidPdev(pdev) || !points || count == 0 || (pointType != kXlPointSInt16 && pointType != kXlPointSByte)) {
        return FALSE;
    }
    XL_RecordPathMark(pdev, kXlMarkBezierPath);
    XLBUF b;
    XlBegin(&b, pdev);
    XlUInt16(&b, count, kAttrNumberOfPoints);
    XlUByte(&b, pointType, kAttrPointType);
    XlOperator(&b, kOpBezierRelPath);
    if (pointType == kXlPointSInt16) {
        const auto* p = static_cast<const POINTS*>(points);
        XlDataLength(&b, 4u * count, true);
        for (WORD i = 0; i < count; ++i) {
            XlPutU16(&b, static_cast<WORD>(p[i].x));
            XlPutU16(&b, static_cast<WORD>(p[i].y));
        }
    } else {
        XlDataLength(&b, 2u * count, true);
        XlData(&b, points, 2u * count);
    }
    return XlEnd(&b);
}
