// The reader against streams written out by hand from the protocol's numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "pxl/pxl_reader.h"

namespace {

// Builds a string from byte values one at a time, so zero bytes in the middle of a stream are
// kept; a plain C string literal would end at the first of them.
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

// Stands before the PJL header and again after the operators; the reader keeps the second one as
// the start of the trailer.
const std::string kUel = "\x1B%-12345X";

// BeginSession, OpenDataSource, one page with a red rectangle, EndSession.
std::string SessionBytes()
{
    // Each attribute is written as its value, then 0xF8 and the attribute's number; the operator
    // byte comes after all of its attributes. Values of several bytes have the low byte first, so
    // 0x58 0x02 is 600. An array puts its length between type and elements: 0xC8, then 0xC1 0x03
    // 0x00 for three ubytes.
    return B({0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89,              // uint16_xy 600,600 UnitsPerMeasure
              0xC0, 0x00, 0xF8, 0x86,                                // ubyte 0 Measure
              0xC0, 0x02, 0xF8, 0x8F,                                // ubyte 2 ErrorReport
              0x41,                                                  // BeginSession
              0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48,  // OpenDataSource
              0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x02, 0xF8, 0x25, 0xC0, 0x01, 0xF8, 0x26, 0x43,  // BeginPage
              0xC8, 0xC1, 0x03, 0x00, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x63,                    // SetBrushSource RGB
              0xE1, 0x0A, 0x00, 0x14, 0x00, 0x64, 0x00, 0xC8, 0x00, 0xF8, 0x42, 0xA1,        // RectanglePath
              0x86,                                                                          // PaintPath
              0xC1, 0x01, 0x00, 0xF8, 0x31, 0x44,                                            // EndPage, 1 copy
              0x49, 0x42});  // CloseDataSource, EndSession
}

TEST(PxlReader, ReadsAWholeJob)
{
    // The job has all three parts: PJL up to the ENTER LANGUAGE line, the binary stream with its
    // header line, and closing PJL. The parsed header line must come back without its CR LF.
    std::string job = kUel + "@PJL JOB NAME=\"t\"\r\n@PJL ENTER LANGUAGE = PCLXL\r\n" + ") HP-PCL XL;2;1;\r\n" +
                      SessionBytes() + kUel + "@PJL EOJ\r\n" + kUel;
    pxl::Job parsed;
    pxl::Result r = pxl::ParseJob(job, parsed);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(parsed.stream.header, ") HP-PCL XL;2;1;");
    EXPECT_EQ(parsed.stream.Names(),
              (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "SetBrushSource",
                                        "RectanglePath", "PaintPath", "EndPage", "CloseDataSource", "EndSession"}));
    const pxl::Operator& session = parsed.stream.ops[0];
    const pxl::Attribute* units = session.Find(pxl::AttributeId("UnitsPerMeasure"));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->value.tag, pxl::kUInt16XY);
    EXPECT_EQ(units->value.Int(0), 600);
    EXPECT_EQ(units->value.Int(1), 600);
    const pxl::Attribute* box = parsed.stream.ops[4].Find(pxl::AttributeId("BoundingBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value.elements, (std::vector<double>{10, 20, 100, 200}));
    // Attribute 11 is the 0x0B written in SessionBytes. The expected string needs its length of 3,
    // since two of its bytes are zero.
    EXPECT_EQ(parsed.stream.ops[3].Find(11)->value.bytes, std::string("\xFF\x00\x00", 3));
    // The trailer runs from the first byte after EndSession to the end of the job and keeps both
    // exit sequences.
    EXPECT_EQ(parsed.pjlTrailer, kUel + "@PJL EOJ\r\n" + kUel);
    EXPECT_NE(parsed.pjlHeader.find("JOB NAME"), std::string::npos);

    std::string listing = pxl::Listing(parsed);
    EXPECT_NE(listing.find("RectanglePath BoundingBox=uint16_box(10,20,100,200)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("<ESC>%-12345X@PJL EOJ"), std::string::npos) << listing;
}

// Four operators are joined into one stream, so an error in the length of one value or data block
// would also misplace those after it.
TEST(PxlReader, DecodesRealsArraysAndEmbeddedData)
{
    float a = 1.5f, b = 0.25f;
    std::string scale = B({0xD5});
    // The float goes in as it lies in memory, which agrees with the stream's low-byte-first order
    // on a little-endian machine.
    scale.append(reinterpret_cast<const char*>(&a), 4);
    scale.append(reinterpret_cast<const char*>(&b), 4);
    scale += B({0xF8, 0x2B, 0x77});                                        // PageScale, SetPageScale
    // The length of an array may itself be a uint16 (0xC1 0x02 0x00) or a ubyte (0xC0 0x02); both
    // forms are used here. The bytes 0xF6 0xFF must read as the signed value -10, not as 65526.
    std::string text = B({0xC9, 0xC1, 0x02, 0x00, 0x41, 0x00, 0x42, 0x30,  // uint16_array "A", U+3042
                          0xF8, 0xAB,                                      // TextData
                          0xCB, 0xC0, 0x02, 0x10, 0x00, 0xF6, 0xFF,        // sint16_array 16, -10 (ubyte count)
                          0xF8, 0xAF, 0xA8});                              // XSpacingData, Text
    // Embedded data follows the operator byte: 0xFB, a length in one byte, then that many bytes.
    std::string image = B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63,
                           0xC0, 0x00, 0xF8, 0x65, 0xB1, 0xFB, 0x03, 0x01, 0x02, 0x03});  // ReadImage with 3 bytes
    // 0xFA takes a length of four bytes, low byte first: 00 01 00 00 is 256, the smallest size
    // that no longer fits the one-byte form.
    std::string big = B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63,
                         0xC0, 0x00, 0xF8, 0x65, 0xB1, 0xFA, 0x00, 0x01, 0x00, 0x00}) +
                      std::string(256, '\x5A');  // 256 bytes use the 32-bit length
    pxl::Stream s;
    pxl::Result r = pxl::ParseOperators(scale + text + image + big, s);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(s.ops.size(), 4u);
    EXPECT_DOUBLE_EQ(s.ops[0].attributes[0].value.At(0), 1.5);
    EXPECT_DOUBLE_EQ(s.ops[0].attributes[0].value.At(1), 0.25);
    EXPECT_EQ(s.ops[1].Find(171)->value.elements, (std::vector<double>{0x41, 0x3042}));
    EXPECT_EQ(s.ops[1].Find(175)->value.elements, (std::vector<double>{16, -10}));
    EXPECT_EQ(s.ops[2].data, B({1, 2, 3}));
    EXPECT_EQ(s.ops[3].data.size(), 256u);
    // An operator's offset is where its first attribute begins, not where its operator byte
    // stands, so it equals the total size of the three operators before it.
    EXPECT_EQ(s.ops[3].offset, scale.size() + text.size() + image.size());
}

// Every data type the published reference allows for an attribute reads; a type it does not allow
// is refused.
TEST(PxlReader, AttributeTypesOfTheReference)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    };
    // The font name and symbol set are valid in every SetFont case, which leaves the type of
    // CharSize as the one thing that decides the result. The size is 12 in each form; as a real32
    // it is 00 00 40 41.
    const std::string font = B({0xC8, 0xC0, 0x01, 0x46, 0xF8, 0xA8});  // FontName "F"
    const std::string symbols = B({0xC1, 0x0E, 0x02, 0xF8, 0xAA});     // SymbolSet 526
    const Case cases[] = {
        {"CharSize ubyte", font + B({0xC0, 0x0C, 0xF8, 0xA6}) + symbols + B({0x6F}), true},
        {"CharSize uint16", font + B({0xC1, 0x0C, 0x00, 0xF8, 0xA6}) + symbols + B({0x6F}), true},
        {"CharSize real32", font + B({0xC5, 0x00, 0x00, 0x40, 0x41, 0xF8, 0xA6}) + symbols + B({0x6F}), true},
        {"CharSize sint16", font + B({0xC3, 0x0C, 0x00, 0xF8, 0xA6}) + symbols + B({0x6F}), false},
        {"CharScale ubyte_xy", B({0xD0, 0x01, 0x01, 0xF8, 0xA4, 0x65}), true},
        {"CharScale sint16_xy", B({0xD3, 0x01, 0x00, 0x01, 0x00, 0xF8, 0xA4, 0x65}), false},
        {"CharShear ubyte_xy", B({0xD0, 0x00, 0x00, 0xF8, 0xA5, 0x66}), true},
        {"DashOffset ubyte", B({0xC9, 0xC0, 0x01, 0x05, 0x00, 0xF8, 0x4A, 0xC0, 0x02, 0xF8, 0x43, 0x70}), true},
        {"DitherOrigin uint16_xy", B({0xD1, 0x01, 0x00, 0x01, 0x00, 0xF8, 0x23, 0x6D}), true},
        {"PCLSelectFont uint16_array", B({0xC9, 0xC0, 0x01, 0x41, 0x00, 0xF8, 0x8D, 0x6F}), true},
    };
    for (const auto& c : cases) {
        pxl::Stream s;
        pxl::Result r = pxl::ParseOperators(c.bytes, s);
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error;
    }
}

// A header line with control bytes (one producer ends it with a NUL) is listed with them shown.
TEST(PxlReader, ListsControlBytesOfTheHeaderLine)
{
    pxl::Job job;
    // The NUL is added as a char, because inside the literal it would end the string. It stands
    // before the line feed and so belongs to the header line.
    const std::string header = std::string(") HP-PCL XL;1;1;Comment x") + '\0' + "\n";
    pxl::Result r = pxl::ParseJob(header + SessionBytes(), job);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string listing = pxl::Listing(job);
    // Searches for a raw NUL: the listing must show the byte as text and not pass it through.
    EXPECT_EQ(listing.find('\0'), std::string::npos);
    EXPECT_NE(listing.find("stream header: ) HP-PCL XL;1;1;Comment x<NUL>\n"), std::string::npos) << listing;
}

TEST(PxlReader, RejectsDamagedStreamsWithAClearMessage)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Each stream has one fault, and the message must name it with its numbers. In the first, the
    // type byte 0xD1 calls for 4 bytes and 3 follow; in the second, 0xFB 0x05 announces 5 bytes
    // and 1 follows. In the unknown-byte case 0x61 is a valid operator, so the error lies at
    // offset 1.
    const Case cases[] = {
        {"value cut short", B({0xD1, 0x58, 0x02, 0x58}), "uint16_xy value needs 4 bytes, 3 left"},
        {"data cut short", B({0xBF, 0xFB, 0x05, 0x01}), "announces 5 bytes of data, 1 left"},
        {"wrong type", B({0xC1, 0x01, 0x00, 0xF8, 0x46, 0x6E}),
         "SetFillMode: attribute FillMode has type uint16, which it does not accept"},
        {"foreign attribute", B({0xC0, 0xFC, 0xF8, 0x2C, 0x6E}), "SetFillMode does not take attribute ROP3"},
        {"unknown byte", B({0x61, 0x3A}), "offset 0x1: unexpected byte 0x3a"},
        {"value without identifier", B({0xC0, 0x00, 0x6E}), "a value without an attribute identifier"},
        {"identifier without value", B({0xF8, 0x46, 0x6E}), "an attribute identifier without a value"},
        {"attributes at the end", B({0xC0, 0x00, 0xF8, 0x46}), "truncated: attributes without their operator"},
        {"missing image data", B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xB1}), "ReadImage without its embedded data"},
        {"data where none belongs", B({0x85, 0xFB, 0x01, 0x00}), "NewPath takes no embedded data"},
        {"bad array length tag", B({0xC8, 0xC2, 0x01, 0x00, 0x00, 0x00}), "array length must be ubyte or uint16"},
    };
    for (const auto& c : cases) {
        pxl::Stream s;
        pxl::Result r = pxl::ParseOperators(c.bytes, s);
        EXPECT_FALSE(r.ok) << c.what;
        // The message is matched as a part of the error text, so the reader may put more around
        // it, such as an offset.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }

    pxl::Job job;
    // Whole jobs fail for reasons outside the operators: PJL that never switches language, a
    // header line opening with another binding character, an escape after EndSession that is not
    // the exit sequence, and a header line without a line feed.
    EXPECT_FALSE(pxl::ParseJob("@PJL JOB\r\n" + SessionBytes(), job).ok) << "no ENTER LANGUAGE line";
    EXPECT_FALSE(pxl::ParseJob("(" + std::string(" HP-PCL XL;2;1;\n"), job).ok) << "other binding";
    pxl::Result r = pxl::ParseJob(") HP-PCL XL;2;1;\n" + SessionBytes() + "\x1B%garbage", job);
    EXPECT_FALSE(r.ok);
    pxl::Stream s;
    EXPECT_FALSE(pxl::ParseStream(") HP-PCL XL;2;1;", s).ok) << "header line without its end";
}

}  // namespace

TEST(PxlReader, SplitsPjlIntoLines)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string uel = "\x1B%-12345X";
    // Empty text gives no entries, and a final CR LF adds no empty one. The exit sequence gets an
    // entry of its own at the start of a line or of the remaining text; in the middle of a line it
    // is ordinary content with its escape byte shown. Text that stops without CR LF gets an extra
    // marker entry.
    const Case cases[] = {
        {"", {}},
        {uel + "@PJL JOB\r\n@PJL SET QTY=2\r\n", {"<UEL>", "@PJL JOB", "@PJL SET QTY=2"}},
        {"@PJL EOJ\r\n" + uel, {"@PJL EOJ", "<UEL>"}},
        // A bare LF or a control byte inside a line is shown, never taken as a line end.
        {"@PJL SET A=\"x\ny\"\r\n", {"@PJL SET A=\"x<0A>y\""}},
        {"@PJL SET A=1\x1B%-12345X\r\n", {"@PJL SET A=1<1B>%-12345X"}},
        {"@PJL SET A=1", {"@PJL SET A=1", "<no line end>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pxl::PjlLines(c.text), c.lines) << c.text;
    }
}
