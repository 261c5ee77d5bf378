// Writers of raster patterns and images with their embedded data.
#include "common/system/byte_order.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

// ColorDepth by bits per pixel.
struct DepthRow {
    int bitsPerPixel;
    BYTE depth;
};
const DepthRow kDepths[] = {{1, kXlDepth1Bit}, {4, kXlDepth4Bit}, {8, kXlDepth8Bit}, {24, kXlDepth8Bit}};

bool DepthOf(int bitsPerPixel, BYTE* depth)
{
    for (const auto& row : kDepths) {
        if (row.bitsPerPixel == bitsPerPixel) {
            *depth = row.depth;
            return true;
        }
    }
    return false;
}

// Destination of the patterns written by XL_DefineRastPattern, and the factor of colour patterns.
constexpr WORD kDefinedPatternSize = 8;
constexpr WORD kColorPatternFactor = 4;
// Embedded data of a defined pattern is announced with one length byte.
constexpr DWORD kDefinedPatternLimit = 256;

void PatternHead(XLBUF* b, BYTE colorMapping, BYTE depth, WORD sourceWidth, WORD sourceHeight, WORD destWidth,
                 WORD destHeight, SHORT patternId)
{
    XlUByte(b, colorMapping, kAttrColorMapping);
    XlUByte(b, depth, kAttrColorDepth);
    XlUInt16(b, sourceWidth, kAttrSourceWidth);
    XlUInt16(b, sourceHeight, kAttrSourceHeight);
    XlUInt16XY(b, destWidth, destHeight, kAttrDestinationSize);
    XlSInt16(b, patternId, kAttrPatternDefineID);
    XlUByte(b, kXlPagePattern, kAttrPatternPersistence);
    XlOperator(b, kOpBeginRastPattern);
}

void BlockHead(XLBUF* b, WORD startLine, WORD blockHeight, BYTE compressMode, XlOp op)
{
    XlUInt16(b, startLine, kAttrStartLine);
    XlUInt16(b, blockHeight, kAttrBlockHeight);
    XlUByte(b, compressMode, kAttrCompressMode);
    XlOperator(b, op);
}

// A block of rows with its embedded data (ReadRastPattern, ReadImage).
BOOL ReadBlock(PDEV* pdev, WORD startLine, WORD blockHeight, BYTE compressMode, XlOp op, const void* data, DWORD length)
{
    if (!IsValidPdev(pdev) || (!data && length)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    BlockHead(&b, startLine, blockHeight, compressMode, op);
    XlDataLength(&b, length, true);
    XlData(&b, data, length);
    return XlEnd(&b);
}

void MarkPatternBeingDefined(PDEV* pdev, SHORT patternId)
{
    BYTE id[2];
    StoreLe16(id, static_cast<WORD>(patternId));
    XL_CacheBrushSource(pdev, kXlBrushDefining, id, 2);
}

}  // namespace

BOOL XL_BeginRastPattern(PDEV* pdev, BYTE colorMapping, int bitsPerPixel, WORD sourceWidth, WORD sourceHeight,
                         WORD destWidth, WORD destHeight, SHORT patternId)
{
    BYTE depth = 0;
    if (!IsValidPdev(pdev) || !DepthOf(bitsPerPixel, &depth)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    PatternHead(&b, colorMapping, depth, sourceWidth, sourceHeight, destWidth, destHeight, patternId);
    MarkPatternBeingDefined(pdev, patternId);
    return XlEnd(&b);
}

BOOL XL_BeginRastPatternCur(PDEV* pdev, BYTE colorMapping, int bitsPerPixel, WORD sourceWidth, WORD sourceHeight)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    const DWORD factor = PdevSettings(pdev).nColorPattern ? kColorPatternFactor : 1;
    const DWORD destWidth = sourceWidth * factor;
    const DWORD destHeight = sourceHeight * factor;
    if (destWidth > 0xFFFF || destHeight > 0xFFFF) {
        return FALSE;
    }
    return XL_BeginRastPattern(pdev, colorMapping, bitsPerPixel, sourceWidth, sourceHeight,
                               static_cast<WORD>(destWidth), static_cast<WORD>(destHeight), pdev->xl.nPatternId);
}

BOOL XL_ReadRastPattern(PDEV* pdev, WORD startLine, WORD blockHeight, const BYTE* data, WORD length)
{
    return ReadBlock(pdev, startLine, blockHeight, kXlDeltaRowCompression, kOpReadRastPattern, data, length);
}

BOOL XL_EndRastPatternSelect(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLSTATE& xl = pdev->xl;
    XLBUF b;
    XlBegin(&b, pdev);
    XlOperator(&b, kOpEndRastPattern);
    XlSInt16(&b, xl.nPatternId, kAttrPatternSelectID);
    XlOperator(&b, kOpSetBrushSource);
    BYTE id[2];
    StoreLe16(id, static_cast<WORD>(xl.nPatternId));
    XL_CacheBrushSource(pdev, kXlBrushPattern, id, 2);
    xl.bPatternPending = 0;
    return XlEnd(&b);
}

BOOL XL_DefineRastPattern(PDEV* pdev, SHORT patternId, WORD width, WORD height, const BYTE* rows, WORD rowBytes)
{
    if (!IsValidPdev(pdev) || !rows || width == 0 || height == 0 || rowBytes == 0 ||
        static_cast<DWORD>(rowBytes) * 8 < width) {
        return FALSE;
    }
    const DWORD padded = (static_cast<DWORD>(rowBytes) + 3) & ~3u;
    if (padded * height >= kDefinedPatternLimit) {
        return FALSE;
    }
    const WORD dest =
        PdevSettings(pdev).nColorPattern ? kDefinedPatternSize * kColorPatternFactor : kDefinedPatternSize;
    XLBUF b;
    XlBegin(&b, pdev);
    PatternHead(&b, kXlIndexedPixel, kXlDepth1Bit, width, height, dest, dest, patternId);
    BlockHead(&b, 0, height, kXlNoCompression, kOpReadRastPattern);
    XlDataLength(&b, padded * height, true);
    for (WORD row = 0; row < height; ++row) {
        XlPutRaw(&b, rows + static_cast<size_t>(row) * rowBytes, rowBytes);
        for (DWORD pad = rowBytes; pad < padded; ++pad) {
            XlPutByte(&b, 0);
        }
    }
    XlOperator(&b, kOpEndRastPattern);
    return XlEnd(&b);
}

BOOL XL_BeginImage(PDEV* pdev, BYTE colorMapping, WORD sourceWidth, WORD sourceHeight, int bitsPerPixel,
                   const RECTL* destination)
{
    BYTE depth = 0;
    if (!IsValidPdev(pdev) || !destination || !DepthOf(bitsPerPixel, &depth)) {
        return FALSE;
    }
    // The destination size is unsigned 16-bit.
    const long long destWidth = static_cast<long long>(destination->right) - destination->left;
    const long long destHeight = static_cast<long long>(destination->bottom) - destination->top;
    if (destWidth < 0 || destWidth > 0xFFFF || destHeight < 0 || destHeight > 0xFFFF) {
        return FALSE;
    }
    return XlWriteOperator(pdev, kOpBeginImage, [&](XLBUF* b) {
        XlUByte(b, colorMapping, kAttrColorMapping);
        XlUByte(b, depth, kAttrColorDepth);
        XlUInt16(b, sourceWidth, kAttrSourceWidth);
        XlUInt16(b, sourceHeight, kAttrSourceHeight);
        XlUInt16XY(b, static_cast<WORD>(destWidth), static_cast<WORD>(destHeight), kAttrDestinationSize);
    });
}

BOOL XL_ReadImage(PDEV* pdev, WORD startLine, WORD blockHeight, BYTE compressMode, const void* data, DWORD length)
{
    return ReadBlock(pdev, startLine, blockHeight, compressMode, kOpReadImage, data, length);
}
