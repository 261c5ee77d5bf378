// Writers of the session, the data source, user streams and the page's coordinate set-up.
#include <cstring>

#include "drender/out/byte_sink.h"
#include "drender/out/prn_out.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

// An operator without attributes.
BOOL Bare(PDEV* pdev, XlOp op)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlOperator(&b, op);
    return XlEnd(&b);
}

// An operator with a stream name. Names longer than an array holds cannot be written.
BOOL Named(PDEV* pdev, const char* name, XlOp op)
{
    if (!IsValidPdev(pdev) || !name) {
        return FALSE;
    }
    const size_t length = std::strlen(name);
    if (length > 0xFFFF) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByteArray(&b, reinterpret_cast<const BYTE*>(name), static_cast<WORD>(length), kAttrStreamName);
    XlOperator(&b, op);
    return XlEnd(&b);
}

}  // namespace

BOOL XL_BeginSession(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUInt16XY(&b, pdev->xl.wUnitsX, pdev->xl.wUnitsY, kAttrUnitsPerMeasure);
    XlUByte(&b, kXlMeasureInch, kAttrMeasure);
    XlUByte(&b, kXlErrorReportPage, kAttrErrorReport);
    XlOperator(&b, kOpBeginSession);
    return XlEnd(&b);
}

BOOL XL_EndSession(PDEV* pdev) { return Bare(pdev, kOpEndSession); }

BOOL XL_OpenDataSource(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByte(&b, kXlDefaultDataSource, kAttrSourceType);
    XlUByte(&b, kXlBinaryLowByteFirst, kAttrDataOrg);
    XlOperator(&b, kOpOpenDataSource);
    return XlEnd(&b);
}

BOOL XL_CloseDataSource(PDEV* pdev) { return Bare(pdev, kOpCloseDataSource); }

BOOL XL_BeginStream(PDEV* pdev, const char* name) { return Named(pdev, name, kOpBeginStream); }

BOOL XL_ReadStream(PDEV* pdev, DWORD length)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUInt32(&b, length, kAttrStreamDataLength);
    XlOperator(&b, kOpReadStream);
    XlDataLength(&b, length, false);
    return XlEnd(&b);
}

BOOL XL_WriteRaw(PDEV* pdev, const void* bytes, DWORD length) { return XL_Write(pdev, bytes, length); }

BOOL XL_EndStream(PDEV* pdev) { return Bare(pdev, kOpEndStream); }
BOOL XL_ExecStream(PDEV* pdev, const char* name) { return Named(pdev, name, kOpExecStream); }
BOOL XL_RemoveStream(PDEV* pdev, const char* name) { return Named(pdev, name, kOpRemoveStream); }

BOOL XL_SetPageOrigin(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlSInt16XY(&b, pdev->ptPageOrigin[0], pdev->ptPageOrigin[1], kAttrPageOrigin);
    XlOperator(&b, kOpSetPageOrigin);
    return XlEnd(&b);
}

BOOL XL_SetPageRotation(PDEV* pdev, SHORT angle)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlSInt16(&b, angle, kAttrPageAngle);
    XlOperator(&b, kOpSetPageRotation);
    return XlEnd(&b);
}

BOOL XL_SetPageScale(PDEV* pdev, LONG scaleX, LONG scaleY)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlReal32XY(&b, MicroToReal32Bits(scaleX), MicroToReal32Bits(scaleY), kAttrPageScale);
    XlOperator(&b, kOpSetPageScale);
    return XlEnd(&b);
}

BOOL XL_SetPageDefaultCTM(PDEV* pdev) { return Bare(pdev, kOpSetPageDefaultCTM); }
BOOL XL_PushGS(PDEV* pdev) { return Bare(pdev, kOpPushGS); }
BOOL XL_PopGS(PDEV* pdev) { return Bare(pdev, kOpPopGS); }
BOOL XL_SetClipToPage(PDEV* pdev) { return Bare(pdev, kOpSetClipToPage); }
BOOL XL_NewPath(PDEV* pdev) { return Bare(pdev, kOpNewPath); }
