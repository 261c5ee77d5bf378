// The PCL XL vocabulary of the encoder: data-type tags, operator codes, attribute identifiers and
// the enumerated values it writes (protocol class 2.1, binary, low byte first).
#pragma once

#include "winplat/windows.h"

// Index of a data-type tag in XlTagTable.
enum XlTag : BYTE {
    kXlUByte,
    kXlUInt16,
    kXlUInt32,
    kXlSInt16,
    kXlSInt32,
    kXlUByteXY,
    kXlUInt16XY,
    kXlUInt32XY,
    kXlSInt16XY,
    kXlSInt32XY,
    kXlUByteBox,
    kXlUInt16Box,
    kXlUInt32Box,
    kXlSInt16Box,
    kXlSInt32Box,
    kXlUByteArray,
    kXlUInt16Array,
    kXlUInt32Array,
    kXlSInt16Array,
    kXlSInt32Array,
    kXlDataLength,
    kXlDataLengthByte,
    kXlAttrUByte,
    kXlAttrUInt16,
    kXlReal32,
    kXlReal32XY,
    kXlTagCount
};

// The codes of the binary encoding, by XlTag index.
extern const BYTE XlTagTable[kXlTagCount];

// Operator codes.
enum XlOp : BYTE {
    kOpBeginSession = 0x41,
    kOpEndSession = 0x42,
    kOpBeginPage = 0x43,
    kOpEndPage = 0x44,
    kOpVendorUnique = 0x46,
    kOpComment = 0x47,
    kOpOpenDataSource = 0x48,
    kOpCloseDataSource = 0x49,
    kOpBeginFontHeader = 0x4F,
    kOpReadFontHeader = 0x50,
    kOpEndFontHeader = 0x51,
    kOpBeginChar = 0x52,
    kOpReadChar = 0x53,
    kOpEndChar = 0x54,
    kOpRemoveFont = 0x55,
    kOpBeginStream = 0x5B,
    kOpReadStream = 0x5C,
    kOpEndStream = 0x5D,
    kOpExecStream = 0x5E,
    kOpRemoveStream = 0x5F,
    kOpPopGS = 0x60,
    kOpPushGS = 0x61,
    kOpSetClipReplace = 0x62,
    kOpSetBrushSource = 0x63,
    kOpSetCharAngle = 0x64,
    kOpSetCharScale = 0x65,
    kOpSetCharShear = 0x66,
    kOpSetClipIntersect = 0x67,
    kOpSetClipRectangle = 0x68,
    kOpSetClipToPage = 0x69,
    kOpSetColorSpace = 0x6A,
    kOpSetCursor = 0x6B,
    kOpSetCursorRel = 0x6C,
    kOpSetFillMode = 0x6E,
    kOpSetFont = 0x6F,
    kOpSetLineDash = 0x70,
    kOpSetLineCap = 0x71,
    kOpSetLineJoin = 0x72,
    kOpSetPageDefaultCTM = 0x74,
    kOpSetPageOrigin = 0x75,
    kOpSetPageRotation = 0x76,
    kOpSetPageScale = 0x77,
    kOpSetPaintTxMode = 0x78,
    kOpSetPenSource = 0x79,
    kOpSetPenWidth = 0x7A,
    kOpSetROP = 0x7B,
    kOpSetSourceTxMode = 0x7C,
    kOpSetCharBoldValue = 0x7D,
    kOpSetClipMode = 0x7F,
    kOpCloseSubPath = 0x84,
    kOpNewPath = 0x85,
    kOpPaintPath = 0x86,
    kOpBezierPath = 0x93,
    kOpBezierRelPath = 0x95,
    kOpLinePath = 0x9B,
    kOpLineRelPath = 0x9D,
    kOpRectangle = 0xA0,
    kOpRectanglePath = 0xA1,
    kOpText = 0xA8,
    kOpBeginImage = 0xB0,
    kOpReadImage = 0xB1,
    kOpEndImage = 0xB2,
    kOpBeginRastPattern = 0xB3,
    kOpReadRastPattern = 0xB4,
    kOpEndRastPattern = 0xB5,
};

// Attribute identifiers.
enum XlAttr : BYTE {
    kAttrPaletteDepth = 2,
    kAttrColorSpace = 3,
    kAttrNullBrush = 4,
    kAttrNullPen = 5,
    kAttrPaletteData = 6,
    kAttrPatternSelectID = 8,
    kAttrGrayLevel = 9,
    kAttrRGBColor = 11,
    kAttrMediaSize = 37,
    kAttrMediaSource = 38,
    kAttrMediaType = 39,
    kAttrOrientation = 40,
    kAttrPageAngle = 41,
    kAttrPageOrigin = 42,
    kAttrPageScale = 43,
    kAttrROP3 = 44,
    kAttrTxMode = 45,
    kAttrCustomMediaSize = 47,
    kAttrCustomMediaSizeUnits = 48,
    kAttrPageCopies = 49,
    kAttrSimplexPageMode = 52,
    kAttrDuplexPageMode = 53,
    kAttrBoundingBox = 66,
    kAttrDashOffset = 67,
    kAttrEndPoint = 69,
    kAttrFillMode = 70,
    kAttrLineCapStyle = 71,
    kAttrLineJoinStyle = 72,
    kAttrLineDashStyle = 74,
    kAttrPenWidth = 75,
    kAttrPoint = 76,
    kAttrNumberOfPoints = 77,
    kAttrSolidLine = 78,
    kAttrPointType = 80,
    kAttrClipRegion = 83,
    kAttrClipMode = 84,
    kAttrColorDepth = 98,
    kAttrBlockHeight = 99,
    kAttrColorMapping = 100,
    kAttrCompressMode = 101,
    kAttrDestinationSize = 103,
    kAttrPatternPersistence = 104,
    kAttrPatternDefineID = 105,
    kAttrSourceHeight = 107,
    kAttrSourceWidth = 108,
    kAttrStartLine = 109,
    kAttrDataOrg = 130,
    kAttrMeasure = 134,
    kAttrSourceType = 136,
    kAttrUnitsPerMeasure = 137,
    kAttrStreamName = 139,
    kAttrStreamDataLength = 140,
    kAttrErrorReport = 143,
    kAttrCharAngle = 161,
    kAttrCharCode = 162,
    kAttrCharDataSize = 163,
    kAttrCharScale = 164,
    kAttrCharShear = 165,
    kAttrCharSize = 166,
    kAttrFontHeaderLength = 167,
    kAttrFontName = 168,
    kAttrFontFormat = 169,
    kAttrSymbolSet = 170,
    kAttrTextData = 171,
    kAttrXSpacingData = 175,
    kAttrYSpacingData = 176,
    kAttrCharBoldValue = 177,
};

// Enumerated values.
constexpr BYTE kXlMeasureInch = 0;
constexpr BYTE kXlErrorReportPage = 2;
constexpr BYTE kXlDefaultDataSource = 0;
constexpr BYTE kXlBinaryLowByteFirst = 1;
constexpr BYTE kXlTxOpaque = 0;
constexpr BYTE kXlColorGray = 1;
constexpr BYTE kXlColorRgb = 2;
constexpr BYTE kXlPaletteDepth8 = 2;
constexpr BYTE kXlDirectPixel = 0;
constexpr BYTE kXlIndexedPixel = 1;
constexpr BYTE kXlDepth1Bit = 0;
constexpr BYTE kXlDepth4Bit = 1;
constexpr BYTE kXlDepth8Bit = 2;
constexpr BYTE kXlNoCompression = 0;
constexpr BYTE kXlRleCompression = 1;
constexpr BYTE kXlJpegCompression = 2;
constexpr BYTE kXlDeltaRowCompression = 3;
constexpr BYTE kXlPagePattern = 1;
constexpr BYTE kXlPointSByte = 1;
constexpr BYTE kXlPointSInt16 = 3;
