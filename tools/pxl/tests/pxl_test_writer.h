// A PCL XL stream written attribute by attribute (binary, low byte first), for tests that write
// jobs by hand from the protocol's numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"

namespace pxltest {

// A PCL XL stream written attribute by attribute (binary, low byte first).
class Writer {
public:
    // Each attribute goes out with its value first: a data type tag, the value's bytes with the
    // low one first, then the attribute's id from Attr. The operator that uses the attributes
    // comes after them, through Op. So 300 through UInt16 becomes the kUInt16 tag, 2C 01, the
    // kAttrUByte tag and the id.
    Writer& UByte(int v, const char* attr) { return Tag(pxl::kUByte).Byte(v).Attr(attr); }
    Writer& UInt16(int v, const char* attr) { return Tag(pxl::kUInt16).Word(v).Attr(attr); }
    Writer& SInt16(int v, const char* attr) { return Tag(pxl::kSInt16).Word(v).Attr(attr); }
    Writer& UInt32(uint32_t v, const char* attr)
    {
        // Word keeps only 16 bits, so the low half must go first: 0x00012345 is written as 45 23
        // 01 00.
        return Tag(pxl::kUInt32).Word(static_cast<int>(v & 0xFFFF)).Word(static_cast<int>(v >> 16)).Attr(attr);
    }
    Writer& XY(int x, int y, const char* attr) { return Tag(pxl::kSInt16XY).Word(x).Word(y).Attr(attr); }
    Writer& UXY(int x, int y, const char* attr) { return Tag(pxl::kUInt16XY).Word(x).Word(y).Attr(attr); }
    Writer& ByteXY(int x, int y, const char* attr) { return Tag(pxl::kUByteXY).Byte(x).Byte(y).Attr(attr); }
    Writer& Box(int x0, int y0, int x1, int y1, const char* attr)
    {
        return Tag(pxl::kSInt16Box).Word(x0).Word(y0).Word(x1).Word(y1).Attr(attr);
    }
    Writer& Bytes(const std::string& v, const char* attr)
    {
        // The array's length is itself a tagged UInt16, so v can hold at most 65535 bytes.
        Tag(pxl::kUByteArray).Tag(pxl::kUInt16).Word(static_cast<int>(v.size()));
        s += v;
        return Attr(attr);
    }
    Writer& Op(const char* name)
    {
        // A code of 0 stands for a name the reader doesn't know. EXPECT_NE marks the test as
        // failed but lets the chain of calls go on.
        const uint8_t code = pxl::OperatorCode(name);
        EXPECT_NE(code, 0) << name;
        s += static_cast<char>(code);
        return *this;
    }
    Writer& Real(float v, const char* attr) { return Tag(pxl::kReal32).Float(v).Attr(attr); }
    Writer& RealXY(float x, float y, const char* attr) { return Tag(pxl::kReal32XY).Float(x).Float(y).Attr(attr); }
    Writer& UInt16s(const std::vector<int>& v, const char* attr) { return Array(pxl::kUInt16Array, v, attr); }
    Writer& SInt16s(const std::vector<int>& v, const char* attr) { return Array(pxl::kSInt16Array, v, attr); }
    Writer& Data(const std::string& d)
    {
        // Embedded data has no attribute id: a four-byte length, low byte first, then the bytes
        // themselves. It belongs right after the operator that reads it.
        Tag(pxl::kDataLength);
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<int>((d.size() >> (8 * i)) & 0xFF));
        }
        s += d;
        return *this;
    }
    // The session, in tenths of an inch, and a letter page.
    Writer& Begin()
    {
        // With ten units to the inch, RenderStream's default of 10 dpi makes one user unit one
        // pixel.
        UXY(10, 10, "UnitsPerMeasure").UByte(0, "Measure").UByte(0, "ErrorReport").Op("BeginSession");
        UByte(0, "SourceType").UByte(1, "DataOrg").Op("OpenDataSource");
        return UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
    }
    // Closes what Begin opened, innermost first: page, data source, session.
    Writer& End() { return UInt16(1, "PageCopies").Op("EndPage").Op("CloseDataSource").Op("EndSession"); }
    Writer& Brush(int r, int g, int b)
    {
        return Bytes(std::string{char(r), char(g), char(b)}, "RGBColor").Op("SetBrushSource");
    }
    Writer& NoPen() { return UByte(0, "NullPen").Op("SetPenSource"); }
    Writer& Rect(int x0, int y0, int x1, int y1) { return Box(x0, y0, x1, y1, "BoundingBox").Op("RectanglePath"); }

    // The bytes so far, without the stream header line, which RenderStream puts in front.
    std::string s;

private:
    Writer& Tag(uint8_t t) { return Byte(t); }
    Writer& Byte(int v)
    {
        s += static_cast<char>(v & 0xFF);
        return *this;
    }
    // Negative values come out in two's complement, as the signed methods need: -2 gives FE FF.
    Writer& Word(int v) { return Byte(v).Byte(v >> 8); }
    Writer& Float(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Word(static_cast<int>(bits & 0xFFFF)).Word(static_cast<int>(bits >> 16));
    }
    Writer& Array(uint8_t tag, const std::vector<int>& v, const char* attr)
    {
        // The count is of elements, not bytes: three values give a count of 3 and six bytes.
        Tag(tag).Tag(pxl::kUInt16).Word(static_cast<int>(v.size()));
        for (int x : v) {
            Word(x);
        }
        return Attr(attr);
    }
    Writer& Attr(const char* name)
    {
        // The id is written as a single byte after the kAttrUByte tag, so it has to be below 256.
        const uint16_t id = pxl::AttributeId(name);
        EXPECT_NE(id, 0) << name;
        return Tag(pxl::kAttrUByte).Byte(id);
    }
};

struct Rendered {
    pxl::RenderResult result;
    std::vector<testkit::Picture> pages;
};

inline Rendered RenderStream(const std::string& body, int width = 12, int height = 8, double dpi = 10)
{
    Rendered out;
    pxl::Stream stream;
    // The ")" announces binary data with the low byte first, the order in which Writer writes its
    // numbers.
    const pxl::Result parsed = pxl::ParseStream(") XL;2;1;\n" + body, stream);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    pxl::RenderOptions options;
    options.dpi = dpi;
    options.cropWidth = width;
    options.cropHeight = height;
    out.result = pxl::Render(stream, options, [&](int, HDC dc) { out.pages.push_back(testkit::Capture(dc)); });
    return out;
}

}  // namespace pxltest
