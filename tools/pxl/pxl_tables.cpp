// Protocol tables of PCL XL class 2.x: operator codes, attribute identifiers, the data types
// each attribute accepts and the attributes each operator accepts.
#include "pxl/pxl_tables.h"

#include <cstring>

namespace pxl {
namespace {

// Data-type sets.
const std::vector<uint8_t> kTUByte = {kUByte};
// The sets are listed by address in kAttributes, so widening one widens it for each attribute that
// points at it. A tag added here would be accepted for PageCopies, BlockHeight, SourceHeight,
// SourceWidth, StartLine, NumberOfScanLines and SymbolSet alike; to loosen a single attribute,
// give it a set of its own.
const std::vector<uint8_t> kTUInt16 = {kUInt16};
const std::vector<uint8_t> kTUInt32 = {kUInt32};
// PatternDefineID and PatternSelectID share this set, so a pattern is selected with an id of the
// same type it was defined with.
const std::vector<uint8_t> kTSInt16 = {kSInt16};
const std::vector<uint8_t> kTReal32 = {kReal32};
const std::vector<uint8_t> kTUByteOrU16 = {kUByte, kUInt16};
// Lengths that may be written short or long: CharDataSize and FontHeaderLength. BlockByteLength,
// StreamDataLength and VUDataLength point at kTUInt32 instead and have no 16-bit form.
const std::vector<uint8_t> kTU16OrU32 = {kUInt16, kUInt32};
const std::vector<uint8_t> kTIntScalar = {kUByte, kUInt16, kSInt16};
// The signed and real forms let an angle be negative. There is no ubyte form, so even a small
// angle such as 90 has to be written as at least 16 bits.
const std::vector<uint8_t> kTAngle = {kUInt16, kSInt16, kReal32};
const std::vector<uint8_t> kTUByteOrReal = {kUByte, kReal32};
const std::vector<uint8_t> kTSize = {kUByte, kUInt16, kReal32};
// Between them the tags cover coordinates from -32768 (sint16) to 65535 (uint16). Both are needed:
// relative path points go below zero, and absolute ones may pass 32767.
const std::vector<uint8_t> kTXY = {kUByteXY, kUInt16XY, kSInt16XY};
const std::vector<uint8_t> kTXYReal = {kUByteXY, kUInt16XY, kSInt16XY, kReal32XY};
const std::vector<uint8_t> kTU16XY = {kUInt16XY};
const std::vector<uint8_t> kTS16XY = {kSInt16XY};
// No signed integer pair here, so a negative scale can be expressed only as real32_xy.
// kTCharShearXY differs by exactly that sint16_xy entry.
const std::vector<uint8_t> kTScaleXY = {kUByteXY, kUInt16XY, kReal32XY};
const std::vector<uint8_t> kTCharShearXY = {kUByteXY, kUInt16XY, kSInt16XY, kReal32XY};
const std::vector<uint8_t> kTMediaXY = {kUInt16XY, kReal32XY};
const std::vector<uint8_t> kTBox = {kUByteBox, kUInt16Box, kSInt16Box};
const std::vector<uint8_t> kTU16Box = {kUInt16Box};
const std::vector<uint8_t> kTByteArray = {kUByteArray};
const std::vector<uint8_t> kTTextArray = {kUByteArray, kUInt16Array};
// Shared by LineDashStyle and the two text spacing arrays. The sint16 form is what allows a
// spacing step backwards, which kTTextArray has no type for.
const std::vector<uint8_t> kTIntArray = {kUByteArray, kUInt16Array, kSInt16Array};
const std::vector<uint8_t> kTColor = {kUByteArray, kReal32Array};
// MediaSize and MediaDestination can be given either as a one-byte code or as an array of bytes;
// MediaSource takes just the code.
const std::vector<uint8_t> kTUByteOrArray = {kUByte, kUByteArray};
// Despite the word scalar, a byte array is accepted too. The six VUAttr attributes use this set.
const std::vector<uint8_t> kTAnyScalar = {kUByte, kUInt16, kUInt32, kSInt16, kSInt32, kReal32, kUByteArray};

// Rows are id, name and a pointer to the accepted types. Ids and names must each stay unique,
// because the lookups stop at the first match and a second row would never be reached. Id 0 must
// stay unused, since AttributeId returns it for an unknown name. The ascending order helps the
// reader; the lookups do not depend on it.
const AttributeInfo kAttributes[] = {
    {2, "PaletteDepth", &kTUByte},
    {3, "ColorSpace", &kTUByte},
    {4, "NullBrush", &kTUByte},
    {5, "NullPen", &kTUByte},
    {6, "PaletteData", &kTByteArray},
    {8, "PatternSelectID", &kTSInt16},
    {9, "GrayLevel", &kTUByteOrReal},
    {10, "Lightness", &kTUByteOrReal},
    {11, "RGBColor", &kTColor},
    {12, "PatternOrigin", &kTS16XY},
    {13, "NewDestinationSize", &kTU16XY},
    {14, "PrimaryArray", &kTColor},
    {15, "PrimaryDepth", &kTUByte},
    {16, "Saturation", &kTUByteOrReal},
    {17, "ColorimetricColorSpace", &kTUByte},
    {18, "XYChromaticities", &kTColor},
    {19, "WhiteReferencePoint", &kTColor},
    {20, "CRGBMinMax", &kTColor},
    {21, "GammaGain", &kTColor},
    {29, "AllObjectTypes", &kTUByte},
    {30, "TextObjects", &kTUByte},
    {31, "VectorObjects", &kTUByte},
    {32, "RasterObjects", &kTUByte},
    {33, "DeviceMatrix", &kTUByte},
    {34, "DitherMatrixDataType", &kTUByte},
    {35, "DitherOrigin", &kTXY},
    {36, "MediaDestination", &kTUByteOrArray},
    {37, "MediaSize", &kTUByteOrArray},
    {38, "MediaSource", &kTUByte},
    {39, "MediaType", &kTByteArray},
    {40, "Orientation", &kTUByte},
    {41, "PageAngle", &kTAngle},
    {42, "PageOrigin", &kTXY},
    {43, "PageScale", &kTScaleXY},
    {44, "ROP3", &kTUByte},
    {45, "TxMode", &kTUByte},
    {47, "CustomMediaSize", &kTMediaXY},
    {48, "CustomMediaSizeUnits", &kTUByte},
    {49, "PageCopies", &kTUInt16},
    {50, "DitherMatrixSize", &kTU16XY},
    {51, "DitherMatrixDepth", &kTUByte},
    {52, "SimplexPageMode", &kTUByte},
    {53, "DuplexPageMode", &kTUByte},
    {54, "DuplexPageSide", &kTUByte},
    {65, "ArcDirection", &kTUByte},
    {66, "BoundingBox", &kTBox},
    {67, "DashOffset", &kTIntScalar},
    {68, "EllipseDimension", &kTXY},
    {69, "EndPoint", &kTXY},
    {70, "FillMode", &kTUByte},
    {71, "LineCapStyle", &kTUByte},
    {72, "LineJoinStyle", &kTUByte},
    {73, "MiterLength", &kTUByteOrU16},
    {74, "LineDashStyle", &kTIntArray},
    {75, "PenWidth", &kTUByteOrU16},
    {76, "Point", &kTXY},
    {77, "NumberOfPoints", &kTUByteOrU16},
    {78, "SolidLine", &kTUByte},
    {79, "StartPoint", &kTXY},
    {80, "PointType", &kTUByte},
    {81, "ControlPoint1", &kTXY},
    {82, "ControlPoint2", &kTXY},
    {83, "ClipRegion", &kTUByte},
    {84, "ClipMode", &kTUByte},
    {98, "ColorDepth", &kTUByte},
    {99, "BlockHeight", &kTUInt16},
    {100, "ColorMapping", &kTUByte},
    {101, "CompressMode", &kTUByte},
    {102, "DestinationBox", &kTU16Box},
    {103, "DestinationSize", &kTU16XY},
    {104, "PatternPersistence", &kTUByte},
    {105, "PatternDefineID", &kTSInt16},
    {107, "SourceHeight", &kTUInt16},
    {108, "SourceWidth", &kTUInt16},
    {109, "StartLine", &kTUInt16},
    {110, "PadBytesMultiple", &kTUByte},
    {111, "BlockByteLength", &kTUInt32},
    {115, "NumberOfScanLines", &kTUInt16},
    {120, "ColorTreatment", &kTUByte},
    {129, "CommentData", &kTTextArray},
    {130, "DataOrg", &kTUByte},
    {134, "Measure", &kTUByte},
    {136, "SourceType", &kTUByte},
    {137, "UnitsPerMeasure", &kTMediaXY},
    {139, "StreamName", &kTTextArray},
    {140, "StreamDataLength", &kTUInt32},
    {141, "PCLSelectFont", &kTTextArray},
    {143, "ErrorReport", &kTUByte},
    {145, "VUExtension", &kTUInt32},
    {146, "VUDataLength", &kTUInt32},
    {147, "VUAttr1", &kTAnyScalar},
    {148, "VUAttr2", &kTAnyScalar},
    {149, "VUAttr3", &kTAnyScalar},
    {150, "VUAttr4", &kTAnyScalar},
    {151, "VUAttr5", &kTAnyScalar},
    {152, "VUAttr6", &kTAnyScalar},
    {161, "CharAngle", &kTAngle},
    {162, "CharCode", &kTUByteOrU16},
    {163, "CharDataSize", &kTU16OrU32},
    {164, "CharScale", &kTScaleXY},
    {165, "CharShear", &kTCharShearXY},
    {166, "CharSize", &kTSize},
    {167, "FontHeaderLength", &kTU16OrU32},
    {168, "FontName", &kTTextArray},
    {169, "FontFormat", &kTUByte},
    {170, "SymbolSet", &kTUInt16},
    {171, "TextData", &kTTextArray},
    {172, "CharSubModeArray", &kTByteArray},
    {173, "WritingMode", &kTUByte},
    {175, "XSpacingData", &kTIntArray},
    {176, "YSpacingData", &kTIntArray},
    {177, "CharBoldValue", &kTReal32},
};

// Attribute sets of the operators.
const std::vector<uint16_t> kNone = {};
// The numbers in these lists are ids from kAttributes. They say which attributes may appear, not
// which are required or which exclude each other: RGBColor (11), GrayLevel (9) and NullBrush (4)
// are alternatives, yet all are listed. This list and those below must stay above kOperators, as
// objects in one file are initialised from top to bottom.
const std::vector<uint16_t> kBrushSource = {11, 9, 14, 15, 4, 8, 12, 13};
// The brush list with NullPen (5) in place of NullBrush (4). A colour or pattern attribute added
// to one normally belongs in the other as well.
const std::vector<uint16_t> kPenSource = {11, 9, 14, 15, 5, 8, 12, 13};
const std::vector<uint16_t> kBox = {66};
const std::vector<uint16_t> kArc = {66, 79, 69, 65};
// The arc list without ArcDirection (65). Chords and pies, painted or added to the path, all use
// it, so a direction is accepted for ArcPath alone.
const std::vector<uint16_t> kChord = {66, 79, 69};
const std::vector<uint16_t> kRoundRect = {66, 68};
// Covers both forms of a line: a single EndPoint (69), or NumberOfPoints (77) with PointType (80)
// and the points as embedded data. That is why the operators using it have DataRule::Optional.
const std::vector<uint16_t> kLine = {69, 77, 80};
// As with lines, two forms in one list: one curve by its two control points and end point (81, 82,
// 69), or a counted run of points (77, 80) in embedded data.
const std::vector<uint16_t> kBezier = {77, 80, 81, 82, 69};
const std::vector<uint16_t> kText = {171, 175, 176};
const std::vector<uint16_t> kImageHead = {100, 98, 108, 107, 103};
// Describes one block of rows, not the whole picture, whose size and depth come from the head
// lists. ReadImage and ReadRastPattern share it, so a change here affects both.
const std::vector<uint16_t> kImageRead = {109, 99, 101, 110, 111};
// kImageHead plus PatternDefineID (105) and PatternPersistence (104), which an image has no use
// for because it is drawn rather than kept under an id.
const std::vector<uint16_t> kPatternHead = {100, 98, 108, 107, 103, 105, 104};
const std::vector<uint16_t> kStreamName = {139};
const std::vector<uint16_t> kFontName = {168};
const std::vector<uint16_t> kVendorUnique = {145, 146, 147, 148, 149, 150, 151, 152};

// Each row gives the code, the name, the accepted attribute ids and the rule for embedded data.
// For example 0xA8 is Text and accepts 171, 175 and 176; looking up 175 in kAttributes gives
// XSpacingData, which may be a ubyte, uint16 or sint16 array. Codes and names must be unique, and
// code 0 must stay free because OperatorCode returns it for an unknown name.
const OperatorInfo kOperators[] = {
    {0x41, "BeginSession", {134, 137, 143}, DataRule::None},
    {0x42, "EndSession", kNone, DataRule::None},
    {0x43, "BeginPage", {40, 38, 37, 47, 48, 52, 53, 54, 36, 39}, DataRule::None},
    {0x44, "EndPage", {49}, DataRule::None},
    {0x46, "VendorUnique", kVendorUnique, DataRule::Optional},
    {0x47, "Comment", {129}, DataRule::None},
    {0x48, "OpenDataSource", {136, 130}, DataRule::None},
    {0x49, "CloseDataSource", kNone, DataRule::None},
    {0x4F, "BeginFontHeader", {168, 169}, DataRule::None},
    {0x50, "ReadFontHeader", {167}, DataRule::Required},
    {0x51, "EndFontHeader", kNone, DataRule::None},
    {0x52, "BeginChar", kFontName, DataRule::None},
    {0x53, "ReadChar", {162, 163}, DataRule::Required},
    {0x54, "EndChar", kNone, DataRule::None},
    {0x55, "RemoveFont", kFontName, DataRule::None},
    {0x56, "SetCharAttributes", {173}, DataRule::None},
    {0x5B, "BeginStream", kStreamName, DataRule::None},
    {0x5C, "ReadStream", {140}, DataRule::Required},
    {0x5D, "EndStream", kNone, DataRule::None},
    {0x5E, "ExecStream", kStreamName, DataRule::None},
    {0x5F, "RemoveStream", kStreamName, DataRule::None},
    {0x60, "PopGS", kNone, DataRule::None},
    {0x61, "PushGS", kNone, DataRule::None},
    {0x62, "SetClipReplace", {83}, DataRule::None},
    {0x63, "SetBrushSource", kBrushSource, DataRule::None},
    {0x64, "SetCharAngle", {161}, DataRule::None},
    {0x65, "SetCharScale", {164}, DataRule::None},
    {0x66, "SetCharShear", {165}, DataRule::None},
    {0x67, "SetClipIntersect", {83}, DataRule::None},
    {0x68, "SetClipRectangle", {83, 66}, DataRule::None},
    {0x69, "SetClipToPage", kNone, DataRule::None},
    {0x6A, "SetColorSpace", {3, 2, 6, 17, 18, 19, 20, 21}, DataRule::None},
    {0x6B, "SetCursor", {76}, DataRule::None},
    {0x6C, "SetCursorRel", {76}, DataRule::None},
    {0x6D, "SetHalftoneMethod", {35, 33, 34, 50, 51}, DataRule::Optional},
    {0x6E, "SetFillMode", {70}, DataRule::None},
    {0x6F, "SetFont", {168, 166, 170, 141}, DataRule::None},
    {0x70, "SetLineDash", {74, 67, 78}, DataRule::None},
    {0x71, "SetLineCap", {71}, DataRule::None},
    {0x72, "SetLineJoin", {72}, DataRule::None},
    {0x73, "SetMiterLimit", {73}, DataRule::None},
    {0x74, "SetPageDefaultCTM", kNone, DataRule::None},
    {0x75, "SetPageOrigin", {42}, DataRule::None},
    {0x76, "SetPageRotation", {41}, DataRule::None},
    {0x77, "SetPageScale", {43, 134, 137}, DataRule::None},
    {0x78, "SetPaintTxMode", {45}, DataRule::None},
    {0x79, "SetPenSource", kPenSource, DataRule::None},
    {0x7A, "SetPenWidth", {75}, DataRule::None},
    {0x7B, "SetROP", {44}, DataRule::None},
    {0x7C, "SetSourceTxMode", {45}, DataRule::None},
    {0x7D, "SetCharBoldValue", {177}, DataRule::None},
    {0x7F, "SetClipMode", {84}, DataRule::None},
    {0x80, "SetPathToClip", kNone, DataRule::None},
    {0x81, "SetCharSubMode", {172}, DataRule::None},
    {0x84, "CloseSubPath", kNone, DataRule::None},
    {0x85, "NewPath", kNone, DataRule::None},
    {0x86, "PaintPath", kNone, DataRule::None},
    {0x91, "ArcPath", kArc, DataRule::None},
    {0x93, "BezierPath", kBezier, DataRule::Optional},
    {0x95, "BezierRelPath", kBezier, DataRule::Optional},
    {0x96, "Chord", kChord, DataRule::None},
    {0x97, "ChordPath", kChord, DataRule::None},
    {0x98, "Ellipse", kBox, DataRule::None},
    {0x99, "EllipsePath", kBox, DataRule::None},
    {0x9B, "LinePath", kLine, DataRule::Optional},
    {0x9D, "LineRelPath", kLine, DataRule::Optional},
    {0x9E, "Pie", kChord, DataRule::None},
    {0x9F, "PiePath", kChord, DataRule::None},
    {0xA0, "Rectangle", kBox, DataRule::None},
    {0xA1, "RectanglePath", kBox, DataRule::None},
    {0xA2, "RoundRectangle", kRoundRect, DataRule::None},
    {0xA3, "RoundRectanglePath", kRoundRect, DataRule::None},
    {0xA8, "Text", kText, DataRule::None},
    {0xA9, "TextPath", kText, DataRule::None},
    {0xB0, "BeginImage", kImageHead, DataRule::None},
    {0xB1, "ReadImage", kImageRead, DataRule::Required},
    {0xB2, "EndImage", kNone, DataRule::None},
    {0xB3, "BeginRastPattern", kPatternHead, DataRule::None},
    {0xB4, "ReadRastPattern", kImageRead, DataRule::Required},
    {0xB5, "EndRastPattern", kNone, DataRule::None},
    {0xB6, "BeginScan", kNone, DataRule::None},
    {0xB8, "EndScan", kNone, DataRule::None},
    {0xB9, "ScanLineRel", {115}, DataRule::Optional},
    {0xBF, "PassThrough", kNone, DataRule::Required},
};

struct TagInfo {
    uint8_t tag;
    const char* name;
};
// Serves naming alone and does not decide what is valid: uint32_array and real32_box have names
// here although no attribute accepts them. The last four rows are tags that introduce an attribute
// id or a data length rather than a value.
const TagInfo kTags[] = {
    {kUByte, "ubyte"},
    {kUInt16, "uint16"},
    {kUInt32, "uint32"},
    {kSInt16, "sint16"},
    {kSInt32, "sint32"},
    {kReal32, "real32"},
    {kUByteArray, "ubyte_array"},
    {kUInt16Array, "uint16_array"},
    {kUInt32Array, "uint32_array"},
    {kSInt16Array, "sint16_array"},
    {kSInt32Array, "sint32_array"},
    {kReal32Array, "real32_array"},
    {kUByteXY, "ubyte_xy"},
    {kUInt16XY, "uint16_xy"},
    {kUInt32XY, "uint32_xy"},
    {kSInt16XY, "sint16_xy"},
    {kSInt32XY, "sint32_xy"},
    {kReal32XY, "real32_xy"},
    {kUByteBox, "ubyte_box"},
    {kUInt16Box, "uint16_box"},
    {kUInt32Box, "uint32_box"},
    {kSInt16Box, "sint16_box"},
    {kSInt32Box, "sint32_box"},
    {kReal32Box, "real32_box"},
    {kAttrUByte, "attr_ubyte"},
    {kAttrUInt16, "attr_uint16"},
    {kDataLength, "dataLength"},
    {kDataLengthByte, "dataLengthByte"},
};

}  // namespace

// Scans the table from the top and returns a pointer into it. The row is static, so the caller may
// keep the pointer but must not free it. Codes without a row, such as 0x45, give null, which the
// caller must test before use.
const OperatorInfo* FindOperator(uint8_t code)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // at a local that is gone after the return.
    for (const auto& o : kOperators) {
        if (o.code == code) {
            return &o;
        }
    }
    return nullptr;
}

// Works like FindOperator, on attribute ids. Gaps in the numbering are real: 7 lies between two
// known ids and still gives null.
const AttributeInfo* FindAttribute(uint16_t id)
{
    for (const auto& a : kAttributes) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

// Gives an empty string, never null, for an unknown code, so the result can go straight into a
// message. The message then shows no name at all, so a caller reporting an unknown operator should
// print the code too.
const char* OperatorName(uint8_t code)
{
    const OperatorInfo* o = FindOperator(code);
    return o ? o->name : "";
}

const char* AttributeName(uint16_t id)
{
    const AttributeInfo* a = FindAttribute(id);
    return a ? a->name : "";
}

// Returns the name directly, since TagInfo is local to this file and no row can be handed out.
// Unknown tags give an empty string, as in the other name functions.
const char* TagName(uint8_t tag)
{
    for (const auto& t : kTags) {
        if (t.tag == tag) {
            return t.name;
        }
    }
    return "";
}

// The reverse of OperatorName: "LinePath" gives 0x9B. The match is exact and case-sensitive, so
// "linepath" gives 0, as does an empty name.
uint8_t OperatorCode(std::string_view name)
{
    for (const auto& o : kOperators) {
        // The string_view comparison checks characters and length, not addresses, so "Line" does
        // not match "LinePath" and the name passed in need not be null-terminated.
        if (name == o.name) {
            return o.code;
        }
    }
    return 0;
}

// "PenWidth" gives 75. Operator and attribute names are looked up in separate tables, so an
// operator name passed here gives 0.
uint16_t AttributeId(std::string_view name)
{
    for (const auto& a : kAttributes) {
        if (name == a.name) {
            return a.id;
        }
    }
    // Unambiguous as a failure value because the lowest id in the table is 2. Passing it on to
    // FindAttribute gives null, so an unchecked failure does not turn into some other attribute.
    return 0;
}

}  // namespace pxl
