#include "drender/xl/xl_emit.h"

#include <cstring>

#include "drender/out/byte_sink.h"

namespace {

void Flush(XLBUF* b)
{
    if (b->len > 0) {
        if (b->ok && !XL_Write(b->pdev, b->bytes, b->len)) {
            b->ok = FALSE;
        }
        b->len = 0;
    }
}

}  // namespace

void XlBegin(XLBUF* b, PDEV* pdev)
{
    b->pdev = pdev;
    b->ok = TRUE;
    b->len = 0;
}

BOOL XlEnd(XLBUF* b)
{
    Flush(b);
    return b->ok;
}

void XlPutRaw(XLBUF* b, const void* bytes, DWORD length)
{
    const auto* p = static_cast<const BYTE*>(bytes);
    while (length > 0) {
        if (b->len == sizeof b->bytes) {
            Flush(b);
        }
        DWORD part = static_cast<DWORD>(sizeof b->bytes) - b->len;
        if (part > length) {
            part = length;
        }
        std::memcpy(b->bytes + b->len, p, part);
        b->len += part;
        p += part;
        length -= part;
    }
}

void XlPutByte(XLBUF* b, BYTE v)
{
    if (b->len == sizeof b->bytes) {
        Flush(b);
    }
    b->bytes[b->len++] = v;
}

void XlPutU16(XLBUF* b, WORD v)
{
    XlPutByte(b, static_cast<BYTE>(v));
    XlPutByte(b, static_cast<BYTE>(v >> 8));
}

void XlPutU32(XLBUF* b, DWORD v)
{
    XlPutU16(b, static_cast<WORD>(v));
    XlPutU16(b, static_cast<WORD>(v >> 16));
}

void XlPutTag(XLBUF* b, XlTag tag) { XlPutByte(b, XlTagTable[tag]); }

void XlAttrId(XLBUF* b, BYTE id)
{
    XlPutTag(b, kXlAttrUByte);
    XlPutByte(b, id);
}

void XlUByte(XLBUF* b, BYTE v, XlAttr id)
{
    XlPutTag(b, kXlUByte);
    XlPutByte(b, v);
    XlAttrId(b, id);
}

void XlUInt16(XLBUF* b, WORD v, XlAttr id)
{
    XlPutTag(b, kXlUInt16);
    XlPutU16(b, v);
    XlAttrId(b, id);
}

void XlUInt32(XLBUF* b, DWORD v, XlAttr id)
{
    XlPutTag(b, kXlUInt32);
    XlPutU32(b, v);
    XlAttrId(b, id);
}

void XlSInt16(XLBUF* b, SHORT v, XlAttr id)
{
    XlPutTag(b, kXlSInt16);
    XlPutU16(b, static_cast<WORD>(v));
    XlAttrId(b, id);
}

void XlReal32(XLBUF* b, DWORD bits, XlAttr id)
{
    XlPutTag(b, kXlReal32);
    XlPutU32(b, bits);
    XlAttrId(b, id);
}

void XlUInt16XY(XLBUF* b, WORD x, WORD y, XlAttr id)
{
    XlPutTag(b, kXlUInt16XY);
    XlPutU16(b, x);
    XlPutU16(b, y);
    XlAttrId(b, id);
}

void XlSInt16XY(XLBUF* b, SHORT x, SHORT y, XlAttr id)
{
    XlPutTag(b, kXlSInt16XY);
    XlPutU16(b, static_cast<WORD>(x));
    XlPutU16(b, static_cast<WORD>(y));
    XlAttrId(b, id);
}

void XlReal32XY(XLBUF* b, DWORD xBits, DWORD yBits, XlAttr id)
{
    XlPutTag(b, kXlReal32XY);
    XlPutU32(b, xBits);
    XlPutU32(b, yBits);
    XlAttrId(b, id);
}

void XlUInt16Box(XLBUF* b, WORD x1, WORD y1, WORD x2, WORD y2, XlAttr id)
{
    XlPutTag(b, kXlUInt16Box);
    XlPutU16(b, x1);
    XlPutU16(b, y1);
    XlPutU16(b, x2);
    XlPutU16(b, y2);
    XlAttrId(b, id);
}

void XlSInt16Box(XLBUF* b, SHORT x1, SHORT y1, SHORT x2, SHORT y2, XlAttr id)
{
    XlPutTag(b, kXlSInt16Box);
    XlPutU16(b, static_cast<WORD>(x1));
    XlPutU16(b, static_cast<WORD>(y1));
    XlPutU16(b, static_cast<WORD>(x2));
    XlPutU16(b, static_cast<WORD>(y2));
    XlAttrId(b, id);
}

namespace {

// Array head: the array tag, then uint16 and the element count.
void ArrayHead(XLBUF* b, XlTag tag, WORD count)
{
    XlPutTag(b, tag);
    XlPutTag(b, kXlUInt16);
    XlPutU16(b, count);
}

}  // namespace

void XlUByteArray(XLBUF* b, const BYTE* v, WORD count, XlAttr id)
{
    ArrayHead(b, kXlUByteArray, count);
    XlPutRaw(b, v, count);
    XlAttrId(b, id);
}

void XlUInt16Array(XLBUF* b, const WORD* v, WORD count, XlAttr id)
{
    ArrayHead(b, kXlUInt16Array, count);
    for (WORD i = 0; i < count; ++i) {
        XlPutU16(b, v[i]);
    }
    XlAttrId(b, id);
}

void XlSInt16Array(XLBUF* b, const SHORT* v, WORD count, XlAttr id)
{
    ArrayHead(b, kXlSInt16Array, count);
    for (WORD i = 0; i < count; ++i) {
        XlPutU16(b, static_cast<WORD>(v[i]));
    }
    XlAttrId(b, id);
}

void XlOperator(XLBUF* b, XlOp op) { XlPutByte(b, op); }

void XlDataLength(XLBUF* b, DWORD length, bool byteFormAllowed)
{
    if (byteFormAllowed && length < 256) {
        XlPutTag(b, kXlDataLengthByte);
        XlPutByte(b, static_cast<BYTE>(length));
    } else {
        XlPutTag(b, kXlDataLength);
        XlPutU32(b, length);
    }
}

void XlData(XLBUF* b, const void* bytes, DWORD length)
{
    if (length <= sizeof b->bytes - b->len) {
        XlPutRaw(b, bytes, length);
        return;
    }
    Flush(b);
    if (length < sizeof b->bytes) {
        XlPutRaw(b, bytes, length);
    } else if (b->ok && !XL_Write(b->pdev, bytes, length)) {
        b->ok = FALSE;
    }
}
