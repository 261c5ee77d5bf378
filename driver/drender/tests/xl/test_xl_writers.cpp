// Golden bytes of every writer family, written out by hand from the protocol's numbers (tag,
// value little-endian, F8 and the attribute id, then the operator), and each checked again by the
// independent PCL XL reader.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drender/job/writer_reset.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"
#include "pxl/pxl_reader.h"

namespace {

using xltest::B;
using xltest::Hex;

// One row of a golden table: the call to make, the bytes it must print and the operator names the
// reader must find in them. Raw data behind an operator counts towards the bytes but has no name
// of its own in the list.
struct GoldenCase {
    const char* what;
    // A writer that takes only the PDEV fits here directly; the others are wrapped in a lambda,
    // which can also set PDEV fields first. Calls chained with && stop at the first failure, and
    // Check then reports the false result.
    std::function<BOOL(PDEV*)> write;
    std::string bytes;
    std::vector<std::string> operators;
};

// Each test gets a new PDEV from PdevTest, but the cases within one list share it, in list order.
class XlWriters : public xltest::PdevTest {
protected:
    // Runs the cases in order and judges each one twice, by its bytes and by what the reader makes
    // of them. The checks are EXPECT and not ASSERT, so one wrong case does not hide the results
    // of those after it.
    void Check(const std::vector<GoldenCase>& cases)
    {
        for (const auto& c : cases) {
            // The writer remembers what it has already sent, so each case starts from a reset.
            // Without it, an earlier case could change which commands a later one prints; SetROP,
            // for example, sends both transfer modes first only because of the reset.
            XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
            EXPECT_TRUE(c.write(pdev)) << c.what;
            // Taking the output also empties the capture, so the next case is compared with its
            // own bytes alone.
            const std::string out = TakePrinted();
            EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.what;
            pxl::Stream s;
            // The reader is given the printed bytes and not the golden ones, so the names compared
            // below describe what the writer really sent.
            pxl::Result r = pxl::ParseOperators(out, s);
            EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
            EXPECT_EQ(s.Names(), c.operators) << c.what;
        }
    }
};

// The count comes second here but first in the std::string constructor. Both are plain integers,
// so a swapped pair would still compile.
std::string Repeat(int byte, size_t n) { return std::string(n, static_cast<char>(byte)); }

// The resolution bytes depend on the fixture: SetUp sets nResoH and nResoV to 600, which is
// 0x0258, so the pair prints as 58 02 58 02. Names carry a 16-bit length behind the C1 tag:
// TABPROC has seven characters, hence 07 00, and no terminating zero is sent.
TEST_F(XlWriters, SessionDataSourceAndStreams)
{
    // Sent by XL_WriteRaw right after XL_ReadStream has announced the length as FA 05 00 00 00.
    // The expected operator list holds ReadStream alone, so the reader has to step over these five
    // bytes by that length.
    const char payload[] = {1, 2, 3, 4, 5};
    // clang-format off
    Check({
        {"BeginSession at 600 dpi", XL_BeginSession,
         B({0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02, 0xF8, 0x8F, 0x41}),
         {"BeginSession"}},
        {"OpenDataSource", XL_OpenDataSource, B({0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48}),
         {"OpenDataSource"}},
        {"CloseDataSource and EndSession", [](PDEV* p) { return XL_CloseDataSource(p) && XL_EndSession(p); },
         B({0x49, 0x42}), {"CloseDataSource", "EndSession"}},
        {"BeginStream TABPROC", [](PDEV* p) { return XL_BeginStream(p, "TABPROC"); },
         B({0xC8, 0xC1, 0x07, 0x00, 'T', 'A', 'B', 'P', 'R', 'O', 'C', 0xF8, 0x8B, 0x5B}), {"BeginStream"}},
        {"ReadStream of 5 bytes, then the bytes raw",
         [&](PDEV* p) { return XL_ReadStream(p, 5) && XL_WriteRaw(p, payload, 5); },
         B({0xC2, 0x05, 0x00, 0x00, 0x00, 0xF8, 0x8C, 0x5C, 0xFA, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5}),
         {"ReadStream"}},
        {"EndStream, ExecStream, RemoveStream",
         [](PDEV* p) { return XL_EndStream(p) && XL_ExecStream(p, "S1") && XL_RemoveStream(p, "S1"); },
         B({0x5D, 0xC8, 0xC1, 0x02, 0x00, 'S', '1', 0xF8, 0x8B, 0x5E, 0xC8, 0xC1, 0x02, 0x00, 'S', '1', 0xF8, 0x8B,
            0x5F}),
         {"EndStream", "ExecStream", "RemoveStream"}},
    });
    // clang-format on
}

// Signed 16-bit values travel in two's complement: -50 is 0xFFCE and prints as CE FF, -90 is
// 0xFFA6 and prints as A6 FF. Scales are passed in millionths and sent as 32-bit floats: 1500000
// becomes 1.5, which is 0x3FC00000 and prints as 00 00 C0 3F.
TEST_F(XlWriters, PageSetUp)
{
    // clang-format off
    Check({
        {"SetPageOrigin from the PDEV's pair",
         [](PDEV* p) {
             // XL_SetPageOrigin takes no coordinates, so the pair must be in the PDEV before the
             // call. The two values differ in size and sign, so a swapped order would show in the
             // bytes.
             p->ptPageOrigin[0] = 100;
             p->ptPageOrigin[1] = -50;
             return XL_SetPageOrigin(p);
         },
         B({0xD3, 0x64, 0x00, 0xCE, 0xFF, 0xF8, 0x2A, 0x75}), {"SetPageOrigin"}},
        {"SetPageRotation 90", [](PDEV* p) { return XL_SetPageRotation(p, 90); },
         B({0xC3, 0x5A, 0x00, 0xF8, 0x29, 0x76}), {"SetPageRotation"}},
        {"SetPageRotation -90", [](PDEV* p) { return XL_SetPageRotation(p, -90); },
         B({0xC3, 0xA6, 0xFF, 0xF8, 0x29, 0x76}), {"SetPageRotation"}},
        {"SetPageScale 1.5, 0.5", [](PDEV* p) { return XL_SetPageScale(p, 1500000, 500000); },
         B({0xD5, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0xF8, 0x2B, 0x77}), {"SetPageScale"}},
        {"SetPageDefaultCTM, PushGS, PopGS, SetClipToPage",
         [](PDEV* p) { return XL_SetPageDefaultCTM(p) && XL_PushGS(p) && XL_PopGS(p) && XL_SetClipToPage(p); },
         B({0x74, 0x61, 0x60, 0x69}), {"SetPageDefaultCTM", "PushGS", "PopGS", "SetClipToPage"}},
    });
    // clang-format on
}

// The values decide which encoding is seen. A pen width of 300 needs two bytes, 2C 01. The right
// edge 40000 is 0x9C40, above the signed limit of 32767, and so appears only with the unsigned
// rectangle. Dash style 9 must still succeed and print the solid form, not leave the command out.
TEST_F(XlWriters, GraphicsState)
{
    // Two RGB entries of three bytes. The size is passed in bytes and prints as the array length
    // 06 00. With a null palette the same writer sends the colour space attribute alone.
    const BYTE palette[] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
    // clang-format off
    Check({
        {"SetROP after a reset sends both transfer modes first", [](PDEV* p) { return XL_SetROP(p, 0xCC); },
         B({0xC0, 0x00, 0xF8, 0x2D, 0x78, 0xC0, 0x00, 0xF8, 0x2D, 0x7C, 0xC0, 0xCC, 0xF8, 0x2C, 0x7B}),
         {"SetPaintTxMode", "SetSourceTxMode", "SetROP"}},
        {"SetPenWidth 300", [](PDEV* p) { return XL_SetPenWidth(p, 300); }, B({0xC1, 0x2C, 0x01, 0xF8, 0x4B, 0x7A}),
         {"SetPenWidth"}},
        {"SetFillMode even-odd", [](PDEV* p) { return XL_SetFillMode(p, 1); }, B({0xC0, 0x01, 0xF8, 0x46, 0x6E}),
         {"SetFillMode"}},
        {"SetClipMode even-odd", [](PDEV* p) { return XL_SetClipMode(p, 1); }, B({0xC0, 0x01, 0xF8, 0x54, 0x7F}),
         {"SetClipMode"}},
        {"SetClipRectangle sint16", [](PDEV* p) { return XL_SetClipRectangleS16(p, -10, 20, 300, 400, 0); },
         B({0xE3, 0xF6, 0xFF, 0x14, 0x00, 0x2C, 0x01, 0x90, 0x01, 0xF8, 0x42, 0xC0, 0x00, 0xF8, 0x53, 0x68}),
         {"SetClipRectangle"}},
        {"SetClipRectangle uint16", [](PDEV* p) { return XL_SetClipRectangleU16(p, 0, 0, 40000, 2, 1); },
         B({0xE1, 0x00, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x02, 0x00, 0xF8, 0x42, 0xC0, 0x01, 0xF8, 0x53, 0x68}),
         {"SetClipRectangle"}},
        {"SetLineDash preset 1", [](PDEV* p) { return XL_SetLineDashPreset(p, 1, nullptr, 0); },
         B({0xC9, 0xC1, 0x02, 0x00, 0x3C, 0x00, 0x1E, 0x00, 0xF8, 0x4A, 0xC1, 0x00, 0x00, 0xF8, 0x43, 0x70}),
         {"SetLineDash"}},
        {"SetLineDash solid for an unknown style", [](PDEV* p) { return XL_SetLineDashPreset(p, 9, nullptr, 0); },
         B({0xC0, 0x00, 0xF8, 0x4E, 0x70}), {"SetLineDash"}},
        {"SetColorSpace RGB without a palette", [](PDEV* p) { return XL_SetColorSpace(p, 2, nullptr, 0); },
         B({0xC0, 0x02, 0xF8, 0x03, 0x6A}), {"SetColorSpace"}},
        {"SetColorSpace RGB with a two-entry palette",
         [&](PDEV* p) { return XL_SetColorSpace(p, 2, palette, sizeof palette); },
         B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x06, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,
            0xF8, 0x06, 0x6A}),
         {"SetColorSpace"}},
        {"SetPenSource RGB", [](PDEV* p) { return XL_SetPenSource(p, FALSE, 0, 0xFF, 0, 0); },
         B({0xC8, 0xC1, 0x03, 0x00, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x79}), {"SetPenSource"}},
        {"SetPenSource null", [](PDEV* p) { return XL_SetPenSource(p, TRUE, 0, 0, 0, 0); },
         B({0xC0, 0x00, 0xF8, 0x05, 0x79}), {"SetPenSource"}},
        {"SetPenSource grey in monochrome",
         [](PDEV* p) {
             // SetUp leaves nColorMode at 0, where the three colour bytes are sent. With 1, only
             // the grey argument 0x80 goes out, as a single byte, and the colour arguments 1, 2
             // and 3 must not appear.
             PdevSettings(p).nColorMode = 1;
             return XL_SetPenSource(p, FALSE, 0x80, 1, 2, 3);
         },
         B({0xC0, 0x80, 0xF8, 0x09, 0x79}), {"SetPenSource"}},
        {"SetBrushSource by pattern", [](PDEV* p) { return XL_SetBrushPattern(p, 5); },
         B({0xC3, 0x05, 0x00, 0xF8, 0x08, 0x63}), {"SetBrushSource"}},
    });
    // clang-format on
}

// Data behind a raster operator has a length in front: FB with a one-byte count, or FA with a
// four-byte count. The size of the data decides between them, so both forms are covered here.
TEST_F(XlWriters, RasterPatternsAndImages)
{
    // XL_ReadImage and XL_ReadRastPattern pass these bytes on without padding, as FB 03 11 22 33.
    // Only XL_DefineRastPattern fills up its rows.
    const BYTE three[] = {0x11, 0x22, 0x33};
    // 256 is the smallest length that no longer fits in one byte, so the prefix changes from FB to
    // FA 00 01 00 00.
    const std::string big = Repeat(0x5A, 256);
    // Read with one byte per row. The two-row case pads both to AA 00 00 00 55 00 00 00, hence the
    // length FB 08; the one-row case uses AA alone and prints four bytes.
    const BYTE pattern[] = {0xAA, 0x55};
    // Only the size of this rectangle reaches BeginImage: 26 - 10 = 16 and 24 - 20 = 4, printed as
    // 10 00 04 00. The corner 10, 20 is not in the expected bytes, so this writer does not place
    // the image.
    const RECTL dest = {10, 20, 26, 24};
    // clang-format off
    Check({
        {"BeginImage 24 bits per pixel", [&](PDEV* p) { return XL_BeginImage(p, 0, 8, 2, 24, &dest); },
         B({0xC0, 0x00, 0xF8, 0x64, 0xC0, 0x02, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B,
            0xD1, 0x10, 0x00, 0x04, 0x00, 0xF8, 0x67, 0xB0}),
         {"BeginImage"}},
        {"ReadImage of 3 bytes uses the one-byte length",
         [&](PDEV* p) { return XL_ReadImage(p, 0, 2, 1, three, 3); },
         B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x02, 0x00, 0xF8, 0x63, 0xC0, 0x01, 0xF8, 0x65, 0xB1, 0xFB, 0x03, 0x11,
            0x22, 0x33}),
         {"ReadImage"}},
        {"ReadImage of 256 bytes uses the 32-bit length",
         [&](PDEV* p) { return XL_ReadImage(p, 2, 1, 0, big.data(), 256); },
         B({0xC1, 0x02, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8, 0x65, 0xB1, 0xFA, 0x00, 0x01,
            0x00, 0x00}) +
             big,
         {"ReadImage"}},
        {"BeginRastPattern", [](PDEV* p) { return XL_BeginRastPattern(p, 1, 4, 8, 8, 32, 32, 3); },
         B({0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x01, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x08, 0x00, 0xF8, 0x6B,
            0xD1, 0x20, 0x00, 0x20, 0x00, 0xF8, 0x67, 0xC3, 0x03, 0x00, 0xF8, 0x69, 0xC0, 0x01, 0xF8, 0x68, 0xB3}),
         {"BeginRastPattern"}},
        {"ReadRastPattern, delta-row", [&](PDEV* p) { return XL_ReadRastPattern(p, 0, 8, three, 3); },
         B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x08, 0x00, 0xF8, 0x63, 0xC0, 0x03, 0xF8, 0x65, 0xB4, 0xFB, 0x03, 0x11,
            0x22, 0x33}),
         {"ReadRastPattern"}},
        {"EndRastPattern and select the current pattern", XL_EndRastPatternSelect,
         B({0xB5, 0xC3, 0x01, 0x00, 0xF8, 0x08, 0x63}), {"EndRastPattern", "SetBrushSource"}},
        {"DefineRastPattern pads each row to 4 bytes",
         [&](PDEV* p) { return XL_DefineRastPattern(p, 7, 8, 2, pattern, 1); },
         B({0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B,
            0xD1, 0x08, 0x00, 0x08, 0x00, 0xF8, 0x67, 0xC3, 0x07, 0x00, 0xF8, 0x69, 0xC0, 0x01, 0xF8, 0x68, 0xB3,
            0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x02, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8, 0x65, 0xB4,
            0xFB, 0x08, 0xAA, 0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0xB5}),
         {"BeginRastPattern", "ReadRastPattern", "EndRastPattern"}},
        {"DefineRastPattern with colour patterns is 32 by 32",
         [&](PDEV* p) {
             // The setting turns the destination size from 8 by 8 (08 00 08 00) into 32 by 32 (20
             // 00 20 00), while the source size stays as passed. This is the last case of the
             // list, so no other one sees the changed value.
             PdevSettings(p).nColorPattern = 1;
             return XL_DefineRastPattern(p, 7, 8, 1, pattern, 1);
         },
         B({0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x01, 0x00, 0xF8, 0x6B,
            0xD1, 0x20, 0x00, 0x20, 0x00, 0xF8, 0x67, 0xC3, 0x07, 0x00, 0xF8, 0x69, 0xC0, 0x01, 0xF8, 0x68, 0xB3,
            0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8, 0x65, 0xB4,
            0xFB, 0x04, 0xAA, 0x00, 0x00, 0x00, 0xB5}),
         {"BeginRastPattern", "ReadRastPattern", "EndRastPattern"}},
    });
    // clang-format on
}

// An x below -32768 takes two commands. For -40000 the first goes to -32768 (00 80) and the
// relative move adds the remaining -7232 (C0 E3). The first command leaves y at 0, and the whole y
// of 10 comes with the second.
TEST_F(XlWriters, CursorAndPaths)
{
    // A single point goes into an attribute in front of the operator, with no count and no data
    // block.
    const POINTS one[] = {{5, 6}};
    // With two points, the count and the point format are attributes and the coordinates follow
    // the operator as data. Two points of two 16-bit coordinates make eight bytes, hence FB 08; -1
    // prints as FF FF and 300 as 2C 01.
    const POINTS two[] = {{1, -1}, {300, 2}};
    // Three x, y pairs. The count passed is in points, printed as 03 00, while the data length is
    // 06. The type is signed char because the sign of plain char depends on the compiler. -6
    // prints as FA, which is data here and not the start of a long block.
    const signed char rel[] = {1, 2, -3, 4, 5, -6};
    // clang-format off
    Check({
        {"SetCursor", [](PDEV* p) { return XL_SetCursor(p, 100, 200); },
         B({0xD3, 0x64, 0x00, 0xC8, 0x00, 0xF8, 0x4C, 0x6B}), {"SetCursor"}},
        {"SetCursor below the 16-bit range", [](PDEV* p) { return XL_SetCursor(p, -40000, 10); },
         B({0xD3, 0x00, 0x80, 0x00, 0x00, 0xF8, 0x4C, 0x6B, 0xD3, 0xC0, 0xE3, 0x0A, 0x00, 0xF8, 0x4C, 0x6C}),
         {"SetCursor", "SetCursorRel"}},
        {"NewPath, CloseSubPath, PaintPath",
         [](PDEV* p) { return XL_NewPath(p) && XL_CloseSubPath(p) && XL_PaintPath(p); }, B({0x85, 0x84, 0x86}),
         {"NewPath", "CloseSubPath", "PaintPath"}},
        {"LinePath to one point", [&](PDEV* p) { return XL_LinePath(p, one, 1); },
         B({0xD3, 0x05, 0x00, 0x06, 0x00, 0xF8, 0x45, 0x9B}), {"LinePath"}},
        {"LinePath through two points", [&](PDEV* p) { return XL_LinePath(p, two, 2); },
         B({0xC1, 0x02, 0x00, 0xF8, 0x4D, 0xC0, 0x03, 0xF8, 0x50, 0x9B, 0xFB, 0x08, 0x01, 0x00, 0xFF, 0xFF, 0x2C, 0x01,
            0x02, 0x00}),
         {"LinePath"}},
        {"BezierRelPath of 8-bit pairs", [&](PDEV* p) { return XL_BezierRelPath(p, 1, rel, 3); },
         B({0xC1, 0x03, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x95, 0xFB, 0x06, 0x01, 0x02, 0xFD, 0x04, 0x05,
            0xFA}),
         {"BezierRelPath"}},
    });
    // clang-format on
}

// Scale, shear and bold value are passed in millionths and sent as 32-bit floats: 100000 is 0.1,
// or 0x3DCCCCCD, printed as CD CC CC 3D. The count given to XL_Text is in characters, so two wide
// characters print the length 02 00 and then four bytes.
TEST_F(XlWriters, FontsAndText)
{
    const BYTE name[] = {'F', '1'};
    // Three bytes would fit the short prefix, yet FA 03 00 00 00 is expected. XL_ReadImage writes
    // FB 03 for the same length, so the two writers must not be given one common rule for the
    // prefix.
    const BYTE header[] = {9, 8, 7};
    // One advance for each character, the final zero included: 0A 00 00 00. The one-character case
    // passes the same array, and there its 10 must not be printed.
    const SHORT dx[] = {10, 0};
    // Serves as both the x and the y advances. With kXlTextKeepSpacing the zero x advances are
    // still printed, while the expected bytes hold no second array for y.
    const SHORT zero[] = {0, 0};
    // Each UTF-16 unit is sent low byte first: 0x0041 as 41 00 and 0x3042 as 42 30.
    const WCHAR wide[] = {u'A', 0x3042};
    // clang-format off
    Check({
        {"RemoveFont", [&](PDEV* p) { return XL_RemoveFont(p, name, 2); },
         B({0xC8, 0xC1, 0x02, 0x00, 0x46, 0x31, 0xF8, 0xA8, 0x55}), {"RemoveFont"}},
        {"ReadFontHeader always uses the 32-bit length", [&](PDEV* p) { return XL_ReadFontHeader(p, header, 3); },
         B({0xC1, 0x03, 0x00, 0xF8, 0xA7, 0x50, 0xFA, 0x03, 0x00, 0x00, 0x00, 9, 8, 7}), {"ReadFontHeader"}},
        {"SetCharScale 1.0, 1.0", [](PDEV* p) { return XL_SetCharScale(p, 1000000, 1000000); },
         B({0xD5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0xF8, 0xA4, 0x65}), {"SetCharScale"}},
        {"SetCharShear 0.1, -1.5", [](PDEV* p) { return XL_SetCharShear(p, 100000, -1500000); },
         B({0xD5, 0xCD, 0xCC, 0xCC, 0x3D, 0x00, 0x00, 0xC0, 0xBF, 0xF8, 0xA5, 0x66}), {"SetCharShear"}},
        {"SetCharBoldValue 0.1", [](PDEV* p) { return XL_SetCharBoldValue(p, 100000); },
         B({0xC5, 0xCD, 0xCC, 0xCC, 0x3D, 0xF8, 0xB1, 0x7D}), {"SetCharBoldValue"}},
        {"SetCharAngle 90", [](PDEV* p) { return XL_SetCharAngle(p, 90); }, B({0xC3, 0x5A, 0x00, 0xF8, 0xA1, 0x64}),
         {"SetCharAngle"}},
        {"Text, 8-bit, with x advances", [&](PDEV* p) { return XL_Text(p, "AB", 2, dx, nullptr, 0); },
         B({0xC8, 0xC1, 0x02, 0x00, 0x41, 0x42, 0xF8, 0xAB, 0xCB, 0xC1, 0x02, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xF8,
            0xAF, 0xA8}),
         {"Text"}},
        {"Text, wide, no advances", [&](PDEV* p) { return XL_Text(p, wide, 2, nullptr, nullptr, kXlTextWide); },
         B({0xC9, 0xC1, 0x02, 0x00, 0x41, 0x00, 0x42, 0x30, 0xF8, 0xAB, 0xA8}), {"Text"}},
        {"Text, zero advances kept",
         [&](PDEV* p) { return XL_Text(p, wide, 2, zero, zero, kXlTextWide | kXlTextKeepSpacing); },
         B({0xC9, 0xC1, 0x02, 0x00, 0x41, 0x00, 0x42, 0x30, 0xF8, 0xAB, 0xCB, 0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
            0xF8, 0xAF, 0xA8}),
         {"Text"}},
        {"Text, one character: no advances even when kept",
         [&](PDEV* p) { return XL_Text(p, wide, 1, dx, nullptr, kXlTextWide | kXlTextKeepSpacing); },
         B({0xC9, 0xC1, 0x01, 0x00, 0x41, 0x00, 0xF8, 0xAB, 0xA8}), {"Text"}},
        {"SetFont", [&](PDEV* p) { return XL_SetFont(p, name, 2, 300, 629); },
         B({0xC8, 0xC1, 0x02, 0x00, 0x46, 0x31, 0xF8, 0xA8, 0xC1, 0x2C, 0x01, 0xF8, 0xA6, 0xC1, 0x75, 0x02, 0xF8, 0xAA,
            0x6F}),
         {"SetFont"}},
    });
    // clang-format on
}

// The codes in the template are the output bytes in decimal. 194 is C2 and takes a 32-bit number,
// 200 is C8 and takes a text, and 248 is F8 and takes an attribute identifier, so 248_145 prints
// F8 91. The part 195_9 leaves no trace, and the closing operator 46 is added without being named
// in the template.
TEST_F(XlWriters, VendorUniqueFromModelText)
{
    // clang-format off
    Check({
        {"number, identifier, text, identifier; other codes skipped",
         [](PDEV* p) { return XL_VendorUniqueFromTemplate(p, "VDU/194_7/248_145/195_9/200_AB/248_147/"); },
         B({0xC2, 0x07, 0x00, 0x00, 0x00, 0xF8, 0x91, 0xC8, 0xC1, 0x02, 0x00, 0x41, 0x42, 0xF8, 0x93, 0x46}),
         {"VendorUnique"}},
    });
    // clang-format on

    // The writer spells what the model file says, even an identifier without its value; the reader
    // then finds the fault.
    EXPECT_TRUE(XL_VendorUniqueFromTemplate(pdev, "VDU/248_145/"));
    // The call above checks the form of the text and not its sense: 145 comes out as F8 91 with
    // the operator behind it.
    const std::string out = TakePrinted();
    EXPECT_EQ(Hex(out), Hex(B({0xF8, 0x91, 0x46})));
    pxl::Stream s;
    pxl::Result r = pxl::ParseOperators(out, s);
    // A failed parse is the expected result here, which is why this text cannot go through Check.
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("an attribute identifier without a value"), std::string::npos) << r.error;
}

// Each text breaks one rule: it is empty, has another prefix, lacks the underscore, or holds a
// number or a text that is too long. An overlong number is refused here, whereas DecimalStrToInt
// reads ten characters and ignores the rest.
TEST_F(XlWriters, VendorUniqueRefusesTextsOfAnotherForm)
{
    // clang-format off
    const char* const refused[] = {
        "",
        "VDX/248_145/",
        "VDU/248145/",                              // no underscore
        "VDU/194_12345678901/",                     // number of 11 digits
        "VDU/200_ABCDEFGHIJKLMNOPQRSTUVWXYZ012345/",  // text of 32 characters
    };
    // clang-format on
    for (const char* text : refused) {
        EXPECT_FALSE(XL_VendorUniqueFromTemplate(pdev, text)) << text;
        // A refusal must print nothing, not even the part in front of the fault. Half a command in
        // the output would run into whatever is written next.
        EXPECT_EQ(TakePrinted(), "") << text;
    }
    EXPECT_FALSE(XL_VendorUniqueFromTemplate(pdev, nullptr));
}

// Covers odd input as well as good: null and empty text give 0, and a character that is no digit
// does not stop the conversion. 4294967295 is 0xFFFFFFFF, which a signed 32-bit LONG holds as -1.
TEST_F(XlWriters, DecimalStrings)
{
    struct Case {
        const char* text;
        LONG value;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, 0},   {"", 0},       {"0", 0},           {"145", 145},          {"4294967295", -1},
        {"1:3", 103},  // ':' has low bits 10: no value, but it takes its place
        {"1a3", 113},  // 'a' has low bits 1
        {"123456789012", 1234567890},  // only ten characters are read
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalStrToInt(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}

}  // namespace
