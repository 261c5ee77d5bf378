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

namespace {

void PutValue(XLBUF* b, BYTE v) { XlPutByte(b, v); }
void PutValue(XLBUF* b, WORD v) { XlPutU16(b, v); }
void PutValue(XLBUF* b, DWORD v) { XlPutU32(b, v); }

// An attribute value: its tag, each value as a T (low byte first), then the attribute identifier.
template <typename T, typename... Values>
void PutAttribute(XLBUF* b, XlTag tag, XlAttr id, Values... values)
{
    XlPutTag(b, tag);
    (PutValue(b, static_cast<T>(values)), ...);
    XlAttrId(b, id);
}

}  // namespace

void XlUByte(XLBUF* b, BYTE v, XlAttr id) { PutAttribute<BYTE>(b, kXlUByte, id, v); }
void XlUInt16(XLBUF* b, WORD v, XlAttr id) { PutAttribute<WORD>(b, kXlUInt16, id, v); }
void XlUInt32(XLBUF* b, DWORD v, XlAttr id) { PutAttribute<DWORD>(b, kXlUInt32, id, v); }
void XlSInt16(XLBUF* b, SHORT v, XlAttr id) { PutAttribute<WORD>(b, kXlSInt16, id, v); }
void XlReal32(XLBUF* b, DWORD bits, XlAttr id) { PutAttribute<DWORD>(b, kXlReal32, id, bits); }
void XlUInt16XY(XLBUF* b, WORD x, WORD y, XlAttr id) { PutAttribute<WORD>(b, kXlUInt16XY, id, x, y); }
void XlSInt16XY(XLBUF* b, SHORT x, SHORT y, XlAttr id) { PutAttribute<WORD>(b, kXlSInt16XY, id, x, y); }

void XlReal32XY(XLBUF* b, DWORD xBits, DWORD yBits, XlAttr id)
{
    PutAttribute<DWORD>(b, kXlReal32XY, id, xBits, yBits);
}

void XlUInt16Box(XLBUF* b, WORD x1, WORD y1, WORD x2, WORD y2, XlAttr id)
{
    PutAttribute<WORD>(b, kXlUInt16Box, id, x1, y1, x2, y2);
}

void XlSInt16Box(XLBUF* b, SHORT x1, SHORT y1, SHORT x2, SHORT y2, XlAttr id)
{
    PutAttribute<WORD>(b, kXlSInt16Box, id, x1, y1, x2, y2);
}

namespace {

// Array head: the array tag, then uint16 and the element count.
void ArrayHead(XLBUF* b, XlTag tag, WORD count)
{
    XlPutTag(b, tag);
    XlPutTag(b, kXlUInt16);
    XlPutU16(b, count);
}

// An array of 16-bit elements (low byte first) and its attribute identifier.
template <typename T>
void PutWordArray(XLBUF* b, XlTag tag, const T* v, WORD count, XlAttr id)
{
    ArrayHead(b, tag, count);
    WORD i = 0;
    while (i < count) {
        // As many whole elements as the buffer has room for, written straight into it; an element
        // that straddles its end goes a byte at a time, flushing between its bytes as before.
        const DWORD room = (static_cast<DWORD>(sizeof b->bytes) - b->len) / 2;
        if (room == 0) {
            XlPutU16(b, static_cast<WORD>(v[i++]));
            continue;
        }
        const DWORD n = count - i < room ? count - i : room;
        BYTE* out = b->bytes + b->len;
        for (DWORD k = 0; k < n; ++k) {
            const auto w = static_cast<WORD>(v[i + k]);
            out[2 * k] = static_cast<BYTE>(w);
            out[2 * k + 1] = static_cast<BYTE>(w >> 8);
        }
        b->len += 2 * n;
        i = static_cast<WORD>(i + n);
    }
    XlAttrId(b, id);
}

}  // namespace

void XlUByteArray(XLBUF* b, const BYTE* v, WORD count, XlAttr id)
{
    ArrayHead(b, kXlUByteArray, count);
    XlPutRaw(b, v, count);
    XlAttrId(b, id);
}

void XlUInt16Array(XLBUF* b, const WORD* v, WORD count, XlAttr id) { PutWordArray(b, kXlUInt16Array, v, count, id); }
void XlSInt16Array(XLBUF* b, const SHORT* v, WORD count, XlAttr id) { PutWordArray(b, kXlSInt16Array, v, count, id); }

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
