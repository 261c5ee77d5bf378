// Writers of the session, the data source, user streams and the page's coordinate set-up.
#include <cstring>

#include "drender/out/byte_sink.h"
#include "drender/out/prn_out.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

// An operator with a stream name. Names longer than an array holds cannot be written.
BOOL Named(PDEV* pdev, const char* name, XlOp op)
{
    if (!name) {
        return FALSE;
    }
    const size_t length = std::strlen(name);
    if (length > 0xFFFF) {
        return FALSE;
    }
    return XlWriteOperator(pdev, op, [&](XLBUF* b) {
        XlUByteArray(b, reinterpret_cast<const BYTE*>(name), static_cast<WORD>(length), kAttrStreamName);
    });
}

}  // namespace

BOOL XL_BeginSession(PDEV* pdev)
{
    return XlWriteOperator(pdev, kOpBeginSession, [&](XLBUF* b) {
        XlUInt16XY(b, pdev->xl.wUnitsX, pdev->xl.wUnitsY, kAttrUnitsPerMeasure);
        XlUByte(b, kXlMeasureInch, kAttrMeasure);
        XlUByte(b, kXlErrorReportPage, kAttrErrorReport);
    });
}

BOOL XL_EndSession(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpEndSession); }

BOOL XL_OpenDataSource(PDEV* pdev)
{
    return XlWriteOperator(pdev, kOpOpenDataSource, [](XLBUF* b) {
        XlUByte(b, kXlDefaultDataSource, kAttrSourceType);
        XlUByte(b, kXlBinaryLowByteFirst, kAttrDataOrg);
    });
}

BOOL XL_CloseDataSource(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpCloseDataSource); }

BOOL XL_BeginStream(PDEV* pdev, const char* name) { return Named(pdev, name, kOpBeginStream); }

BOOL XL_ReadStream(PDEV* pdev, DWORD length)
{
    return XlWriteOperator(
        pdev, kOpReadStream, [&](XLBUF* b) { XlUInt32(b, length, kAttrStreamDataLength); },
        [&](XLBUF* b) { XlDataLength(b, length, false); });
}

BOOL XL_WriteRaw(PDEV* pdev, const void* bytes, DWORD length) { return XL_Write(pdev, bytes, length); }

BOOL XL_EndStream(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpEndStream); }
BOOL XL_ExecStream(PDEV* pdev, const char* name) { return Named(pdev, name, kOpExecStream); }
BOOL XL_RemoveStream(PDEV* pdev, const char* name) { return Named(pdev, name, kOpRemoveStream); }

BOOL XL_SetPageOrigin(PDEV* pdev) { return XL_SetPageOriginAt(pdev, pdev->ptPageOrigin[0], pdev->ptPageOrigin[1]); }

BOOL XL_SetPageOriginAt(PDEV* pdev, SHORT x, SHORT y)
{
    return XlWriteOperator(pdev, kOpSetPageOrigin, [&](XLBUF* b) { XlSInt16XY(b, x, y, kAttrPageOrigin); });
}

BOOL XL_SetPageRotation(PDEV* pdev, SHORT angle)
{
    return XlWriteOperator(pdev, kOpSetPageRotation, [&](XLBUF* b) { XlSInt16(b, angle, kAttrPageAngle); });
}

BOOL XL_SetPageScale(PDEV* pdev, LONG scaleX, LONG scaleY)
{
    return XlWriteOperator(pdev, kOpSetPageScale, [&](XLBUF* b) {
        XlReal32XY(b, MicroToReal32Bits(scaleX), MicroToReal32Bits(scaleY), kAttrPageScale);
    });
}

BOOL XL_SetPageDefaultCTM(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpSetPageDefaultCTM); }
BOOL XL_PushGS(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpPushGS); }
BOOL XL_PopGS(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpPopGS); }
BOOL XL_SetClipToPage(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpSetClipToPage); }
BOOL XL_NewPath(PDEV* pdev) { return XlWriteBareOperator(pdev, kOpNewPath); }
