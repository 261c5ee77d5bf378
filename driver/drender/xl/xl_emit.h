// Composition of PCL XL operators for the writers: attribute values with their tags, attribute
// identifiers, operator bytes and embedded data lengths, gathered in a buffer on the writer's stack
// and handed to the byte sink when it fills and when the writer ends.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/xl/xl_tables.h"
#include "winplat/windows.h"

struct XLBUF {
    PDEV* pdev;
    BOOL ok;  // FALSE once the sink refused bytes
    DWORD len;
    BYTE bytes[512];
};

void XlBegin(XLBUF* b, PDEV* pdev);
// Hands what is gathered to the sink; returns FALSE when the sink refused any of the writer's bytes.
BOOL XlEnd(XLBUF* b);

void XlPutRaw(XLBUF* b, const void* bytes, DWORD length);
void XlPutByte(XLBUF* b, BYTE v);
void XlPutU16(XLBUF* b, WORD v);
void XlPutU32(XLBUF* b, DWORD v);
void XlPutTag(XLBUF* b, XlTag tag);

// Attribute values followed by their attribute identifier.
void XlUByte(XLBUF* b, BYTE v, XlAttr id);
void XlUInt16(XLBUF* b, WORD v, XlAttr id);
void XlUInt32(XLBUF* b, DWORD v, XlAttr id);
void XlSInt16(XLBUF* b, SHORT v, XlAttr id);
void XlReal32(XLBUF* b, DWORD bits, XlAttr id);
void XlUInt16XY(XLBUF* b, WORD x, WORD y, XlAttr id);
void XlSInt16XY(XLBUF* b, SHORT x, SHORT y, XlAttr id);
void XlReal32XY(XLBUF* b, DWORD xBits, DWORD yBits, XlAttr id);
void XlUInt16Box(XLBUF* b, WORD x1, WORD y1, WORD x2, WORD y2, XlAttr id);
void XlSInt16Box(XLBUF* b, SHORT x1, SHORT y1, SHORT x2, SHORT y2, XlAttr id);
void XlUByteArray(XLBUF* b, const BYTE* v, WORD count, XlAttr id);
void XlUInt16Array(XLBUF* b, const WORD* v, WORD count, XlAttr id);
void XlSInt16Array(XLBUF* b, const SHORT* v, WORD count, XlAttr id);
// The attribute identifier alone (attr_ubyte).
void XlAttrId(XLBUF* b, BYTE id);

void XlOperator(XLBUF* b, XlOp op);
// The length that precedes embedded data: dataLengthByte and one byte when allowed and below 256,
// dataLength and 32 bits otherwise.
void XlDataLength(XLBUF* b, DWORD length, bool byteFormAllowed);
// Embedded data; large blocks go to the sink without a copy.
void XlData(XLBUF* b, const void* bytes, DWORD length);

// One operator in a buffer of its own, handed to the sink: `attributes(b)` writes what precedes the
// operator byte, `after(b)` what follows it (embedded data) and anything the writer does before the
// buffer is handed over. FALSE for an invalid PDEV or when the sink refused bytes.
template <typename Attributes, typename After>
BOOL XlWriteOperator(PDEV* pdev, XlOp op, Attributes&& attributes, After&& after)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    attributes(&b);
    XlOperator(&b, op);
    after(&b);
    return XlEnd(&b);
}

template <typename Attributes>
BOOL XlWriteOperator(PDEV* pdev, XlOp op, Attributes&& attributes)
{
    return XlWriteOperator(pdev, op, attributes, [](XLBUF*) {});
}

// An operator without attributes.
inline BOOL XlWriteBareOperator(PDEV* pdev, XlOp op)
{
    return XlWriteOperator(pdev, op, [](XLBUF*) {});
}

// A cached setting: the operator (XlWriteOperator) only when `value` differs from the state's
// `field`, which then takes it; TRUE without a write when they are equal.
template <typename Field, typename Value, typename Attributes>
BOOL XlWriteChangedOperator(PDEV* pdev, Field XLSTATE::*field, Value value, XlOp op, Attributes&& attributes)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    if (pdev->xl.*field == value) {
        return TRUE;
    }
    pdev->xl.*field = value;
    return XlWriteOperator(pdev, op, attributes);
}
