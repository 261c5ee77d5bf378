// Font download: golden bytes of the font header and characters of small fonts made here from their
// tables, damaged files, collections, and real TrueType files checked against FreeType.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/system/heap_block.h"
#include "drender/tests/text/font_file_kit.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/text/font_download.h"
#include "drender/text/font_queries.h"
#include "drender/xl/xl_encoder.h"
#include "fontref/font_reference.h"
#include "platctl/gdi_control.h"
#include "pxl/pxl_reader.h"
#include "testkit/pictures.h"
#include "testkit/recdrv.h"

namespace {

using fontkit::U16;
using fontkit::U32;
using xltest::B;
using xltest::Hex;

// Reads a big-endian 32-bit value. Each char goes through BYTE first, because a negative char
// would otherwise spread its sign over the higher bytes. The caller makes sure that at + 3 lies
// inside the string.
DWORD LoadBe32Test(const std::string& s, size_t at)
{
    return (DWORD(BYTE(s[at])) << 24) | (DWORD(BYTE(s[at + 1])) << 16) | (DWORD(BYTE(s[at + 2])) << 8) |
           BYTE(s[at + 3]);
}

// The view borrows the string's bytes, so the string must outlive it. A temporary passed straight
// into a call lasts just long enough, until the end of that full expression.
FontFileView View(const std::string& s)
{
    return FontFileView{reinterpret_cast<const BYTE*>(s.data()), DWORD(s.size())};
}

// A file that cannot be opened gives an empty string, which the caller has to test for.
std::string ReadFile(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream all;
    all << f.rdbuf();
    return all.str();
}

// One character as the device receives it.
struct Char {
    long long code;
    std::string data;  // the 10-byte header and the glyph's bytes
    bool operator==(const Char& o) const { return code == o.code && data == o.data; }
};

// googletest finds this by argument type and uses it to show a failed comparison in hex.
void PrintTo(const Char& c, std::ostream* os) { *os << "{" << c.code << ", " << Hex(c.data) << "}"; }

// Tests pass font bytes to the download functions and parse what pdev printed. A character
// download stays open from call to call until XL_EndCharDownload, so a test that ends one case
// must also close it and drop the closing output before the next.
class FontDownload : public xltest::PdevTest {
protected:
    pxl::Stream Parsed()
    {
        pxl::Stream s;
        const std::string out = TakePrinted();
        pxl::Result r = pxl::ParseOperators(out, s);
        EXPECT_TRUE(r.ok) << r.error << " in " << Hex(out);
        return s;
    }
    // The font header's bytes (every ReadFontHeader's data, in order) and the piece lengths.
    static std::string HeaderBytes(const pxl::Stream& s, std::vector<long long>* pieces = nullptr)
    {
        std::string all;
        for (const pxl::Operator* op : s.All("ReadFontHeader")) {
            const pxl::Attribute* len = op->Find(pxl::AttributeId("FontHeaderLength"));
            // The declared length must equal the bytes that really follow the operator, so each
            // piece is checked before it is joined to the others.
            EXPECT_TRUE(len && len->value.Int() == (long long)op->data.size());
            if (pieces) {
                pieces->push_back((long long)op->data.size());
            }
            all += op->data;
        }
        return all;
    }
    static std::vector<Char> Chars(const pxl::Stream& s)
    {
        std::vector<Char> out;
        for (const pxl::Operator* op : s.All("ReadChar")) {
            const pxl::Attribute* code = op->Find(pxl::AttributeId("CharCode"));
            const pxl::Attribute* size = op->Find(pxl::AttributeId("CharDataSize"));
            EXPECT_TRUE(size && size->value.Int() == (long long)op->data.size());
            // A ReadChar without a CharCode is kept with code -1, a value no 16-bit code can have,
            // so it shows up as a mismatch and is not lost.
            out.push_back({code ? code->value.Int() : -1, op->data});
        }
        return out;
    }
    // A TrueType character's data: format 1, class 1, length + 8, lsb, advance, glyph id, bytes.
    static std::string TtChar(const std::string& glyph, int lsb, int advance, int id)
    {
        // The length field counts itself, the bearing, the advance and the glyph id, four 16-bit
        // fields or 8 bytes, plus the glyph, but not the two leading bytes. A glyph of 22 bytes
        // gives 30. A bearing of -10 is written as 0xFFF6.
        return B({1, 1}) + U16(unsigned(glyph.size() + 8)) + U16(unsigned(lsb)) + U16(unsigned(advance)) +
               U16(unsigned(id)) + glyph;
    }
    // The face offset is fixed at 0, so this suits single fonts and not collections. The caller
    // keeps info from one call to the next and frees its pCmap4 at the end.
    void Download(const std::string& file, TTFONTINFO* info, WORD code, HGLYPH fallback = 0, BOOL isDefault = FALSE,
                  BOOL glyphIndex = FALSE)
    {
        TT_DownloadGlyphFromFile(pdev, info, "BP1F", code, fallback, isDefault, View(file), 0, glyphIndex);
    }
};

TEST_F(FontDownload, TrueTypeHeaderGoldenBytes)
{
    const std::string file = fontkit::Sfnt(fontkit::SmallFontTables());
    ASSERT_TRUE(TT_IsFontFileSound(View(file), 0));
    ASSERT_TRUE(TT_DownloadHeaderFromFile(pdev, "BP00000042Small", View(file), 0));
    const std::string out = TakePrinted();
    // FontName "BP00000042Small", FontFormat 0, BeginFontHeader, then the first piece.
    const std::string begin = B({0xC8, 0xC1, 15, 0}) + "BP00000042Small" + B({0xF8, 0xA8, 0xC0, 0, 0xF8, 0xA9, 0x4F}) +
                              B({0xC1, 8, 0, 0xF8, 0xA7, 0x50, 0xFA, 8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0});
    EXPECT_EQ(Hex(out.substr(0, begin.size())), Hex(begin));
    EXPECT_EQ(Hex(out.substr(out.size() - 1)), Hex(B({0x51}))) << "EndFontHeader last";

    pxl::Stream s;
    ASSERT_TRUE(pxl::ParseOperators(out, s).ok);
    std::vector<long long> pieces;
    const std::string header = HeaderBytes(s, &pieces);
    // The pieces are the 8-byte header, tag and size (6), the table header (12), six directory
    // entries of 16 bytes (96), then cvt, fpgm, head and maxp, each padded to 4 bytes, the GC part
    // (12) and the closing 6 bytes. Table offsets count from the table header: cvt starts at 12 +
    // 96 = 108, and maxp ends at 172 + 8 = 180, the declared size.
    EXPECT_EQ(pieces, (std::vector<long long>{8, 6, 12, 96, 4, 4, 56, 8, 12, 6}));
    const std::vector<fontkit::Table> t = fontkit::SmallFontTables();
    // Tables are picked by their position in the kit's list. The two zero bytes pad head from 54
    // to 56 and maxp from 6 to 8, while the directory keeps the unpadded lengths.
    const std::string head = t[4].bytes + B({0, 0});
    const std::string maxp = t[8].bytes + B({0, 0});
    // clang-format off
    const std::string expected =
        B({0, 0, 0, 0, 1, 0, 4, 0}) +
        "GT" + U32(180) +
        U32(0x00010000) + U16(6) + U16(0x60) + U16(2) + U16(0) +
        "cvt " + U32(0) + U32(108) + U32(4) +
        "fpgm" + U32(0) + U32(112) + U32(2) +
        "gdir" + U32(0) + U32(0) + U32(0) +
        "head" + U32(0) + U32(116) + U32(54) +
        "maxp" + U32(0) + U32(172) + U32(6) +
        "prep" + U32(0) + U32(0) + U32(0) +
        B({0x00, 0x10, 0x00, 0x20}) + B({0xB0, 0x01, 0, 0}) + head + maxp +
        "GC" + U32(6) + U16(0) + U16(0xFFFF) + U16(0) +
        B({0xFF, 0xFF, 0, 0, 0, 0});
    // clang-format on
    EXPECT_EQ(Hex(header), Hex(expected));
    EXPECT_EQ(s.Names().back(), "EndFontHeader");
}

TEST_F(FontDownload, LargeTableGoesInSeveralHeaderPieces)
{
    std::vector<fontkit::Table> tables = fontkit::SmallFontTables();
    // The size is more than one piece can hold and is not a multiple of 4, so both the split and
    // the padding are exercised.
    std::string fpgm(70001, '\0');
    for (size_t i = 0; i < fpgm.size(); ++i) {
        // A changing pattern makes bytes that are lost, repeated or out of order at the piece
        // boundary visible.
        fpgm[i] = char(i * 7 + 3);
    }
    tables[2].bytes = fpgm;
    const std::string file = fontkit::Sfnt(tables);
    ASSERT_TRUE(TT_DownloadHeaderFromFile(pdev, "BPbig", View(file), 0));
    const pxl::Stream s = Parsed();
    std::vector<long long> pieces;
    const std::string header = HeaderBytes(s, &pieces);
    // The 70001 bytes are padded to 70004 and sent as 65535 + 4469. The padding belongs to the
    // last piece of the table.
    EXPECT_EQ(pieces, (std::vector<long long>{8, 6, 12, 96, 4, 65535, 70004 - 65535, 56, 8, 12, 6}));
    EXPECT_EQ(header.substr(8, 6), "GT" + U32(108 + 4 + 70004 + 56 + 8)) << "the full size is declared";
    EXPECT_TRUE(header.substr(8 + 6 + 12 + 96 + 4, 70001) == fpgm) << "fpgm's bytes";
    // The directory begins at 8 + 6 + 12 = 26. One 16-byte entry further is fpgm's, and its length
    // field is 12 bytes into that entry. It holds 70001, without the padding.
    EXPECT_EQ(header.substr(8 + 6 + 12 + 16 + 12, 4), U32(70001)) << "fpgm's directory length";
}

TEST_F(FontDownload, BitmapHeaderAndCharacters)
{
    settings->nResoH = 600;
    settings->nResoV = 1200;
    // A bitmap header needs neither a font object nor a font file, only the resolution, and the
    // two settings differ so that swapped axes would show.
    ASSERT_TRUE(XL_DownloadFontHeader(pdev, nullptr, "BPbm", nullptr, 0, TRUE));
    const pxl::Stream s = Parsed();
    EXPECT_EQ(Hex(HeaderBytes(s)),
              Hex(B({0, 0, 0, 0, 254, 0, 4, 0}) + "BR" + U32(4) + U16(600) + U16(1200) + B({0xFF, 0xFF, 0, 0, 0, 0})));
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "ReadFontHeader",
                                                   "ReadFontHeader", "EndFontHeader"}));

    // A 10 x 2 glyph: rows of 2 bytes padded to 32 pixels; a small size takes the one-byte length.
    const BYTE rows[] = {0xFF, 0xC0, 0x80, 0x40};
    // The source rows hold 10 pixels, so 2 bytes each, and are sent 32 pixels wide, so 4 bytes
    // each. With the 10-byte character header the data is 10 + 2 * 4 = 18 bytes, the 18 in the
    // golden bytes.
    const BMCHARHEADER h{-1, 7, 32, 2, 10};
    ASSERT_TRUE(XL_DownloadChar(pdev, "BPbm", rows, sizeof rows, 0x41, nullptr, &h, TRUE));
    const BMCHARHEADER empty{0, 0, 0, 0, 0};
    // An empty character may come with a null pointer, since no row is read. It still goes out as
    // a bare 10-byte header.
    ASSERT_TRUE(XL_DownloadChar(pdev, "BPbm", nullptr, 0, 0x20, nullptr, &empty, TRUE));
    ASSERT_TRUE(XL_EndCharDownload(pdev));
    // The first call has closed the download that both characters shared, so a second one reports
    // failure.
    EXPECT_FALSE(XL_EndCharDownload(pdev)) << "no download open";
    // clang-format off
    const std::string golden =
        B({0xC8, 0xC1, 4, 0}) + "BPbm" + B({0xF8, 0xA8, 0x52}) +
        B({0xC1, 0x41, 0, 0xF8, 0xA2, 0xC2, 18, 0, 0, 0, 0xF8, 0xA3, 0x53, 0xFB, 18}) +
        B({0, 0, 0xFF, 0xFF, 0, 7, 0, 32, 0, 2}) + B({0xFF, 0xC0, 0, 0, 0x80, 0x40, 0, 0}) +
        B({0xC1, 0x20, 0, 0xF8, 0xA2, 0xC2, 10, 0, 0, 0, 0xF8, 0xA3, 0x53, 0xFB, 10}) +
        B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
        B({0x54});
    // clang-format on
    EXPECT_EQ(Hex(TakePrinted()), Hex(golden));

    // The sent width of 8 pixels cannot hold the glyph's 10, so the character is refused.
    const BMCHARHEADER tooNarrow{0, 0, 8, 1, 10};
    EXPECT_FALSE(XL_DownloadChar(pdev, "BPbm", rows, sizeof rows, 0x42, nullptr, &tooNarrow, TRUE));
    // Three rows of 2 bytes need 6 bytes, but the data has only 4.
    const BMCHARHEADER tooTall{0, 0, 32, 3, 10};
    EXPECT_FALSE(XL_DownloadChar(pdev, "BPbm", rows, sizeof rows, 0x42, nullptr, &tooTall, TRUE)) << "rows past data";
}

TEST_F(FontDownload, TrueTypeCharactersCompositesAndEmptyGlyphs)
{
    const std::string file = fontkit::Sfnt(fontkit::SmallFontTables());
    // The record has to start zeroed: the first download reads the tables into it and sets
    // bTablesRead, and the later calls for the same file pass it again.
    TTFONTINFO info{};
    Download(file, &info, 'A');
    // The whole character, as golden bytes: BeginChar once, then ReadChar with the 4-byte length.
    const std::string glyph1 = fontkit::SmallGlyph(1) + B({0});
    // clang-format off
    const std::string golden =
        B({0xC8, 0xC1, 4, 0}) + "BP1F" + B({0xF8, 0xA8, 0x52}) +
        B({0xC1, 0x41, 0, 0xF8, 0xA2, 0xC2, 32, 0, 0, 0, 0xF8, 0xA3, 0x53, 0xFA, 32, 0, 0, 0}) +
        B({1, 1, 0, 30, 0, 12, 2, 0x6C, 0, 1}) + glyph1;
    // clang-format on
    EXPECT_EQ(Hex(TakePrinted()), Hex(golden));
    EXPECT_EQ(info.bTablesRead, 1);
    EXPECT_EQ(info.wNumGlyphs, 5);
    EXPECT_EQ(info.wEncodingId, 1);

    struct Case {
        const char* what;
        WORD code;
        HGLYPH fallback;
        BOOL isDefault;
        BOOL glyphIndex;
        // The expected characters are in output order, because a composite must come before its
        // components.
        std::vector<Char> chars;
    };
    const std::string glyph2 = fontkit::SmallGlyph(2);
    const std::string glyph4 = fontkit::SmallGlyph(4);
    const std::string glyph0 = fontkit::SmallGlyph(0);
    // Glyph 4 shows the difference in metrics: sent for its own code it has the advance 620, but
    // as a component of B it has 530. In the default-character case the bytes are still those of
    // glyph 1; only the code and the glyph id in the header change.
    const Case cases[] = {
        // Glyph 2 lies past hmtx's two pairs: the last pair's advance and its own bearing; components
        // keep their xMin and xMax.
        {"composite: the glyph, then each component (2x2 transform included) under 0xFFFF",
         'B',
         0,
         FALSE,
         FALSE,
         {{'B', TtChar(glyph2, 13, 620, 2)},
          {0xFFFF, TtChar(glyph1, -10, 610, 1)},
          {0xFFFF, TtChar(glyph4, 30, 530, 4)}}},
        {"empty glyph: no data, zero metrics", ' ', 0, FALSE, FALSE, {{' ', TtChar("", 0, 0, 3)}}},
        {"unmapped: the fallback glyph", 'Z', 4, FALSE, FALSE, {{'Z', TtChar(glyph4, 30, 620, 4)}}},
        {"unmapped without fallback: glyph 0", 'Z', 0, FALSE, FALSE, {{'Z', TtChar(glyph0, 11, 500, 0)}}},
        {"glyph-index text: the code is the glyph", 4, 0, FALSE, TRUE, {{4, TtChar(glyph4, 30, 620, 4)}}},
        {"glyph index past the glyph count: nothing", 5, 0, FALSE, TRUE, {}},
        {"default character: code 0xFFFF, glyph id 0", 'A', 0, TRUE, FALSE, {{0xFFFF, TtChar(glyph1, 12, 620, 0)}}},
    };
    for (const Case& c : cases) {
        Download(file, &info, c.code, c.fallback, c.isDefault, c.glyphIndex);
        const pxl::Stream s = Parsed();
        EXPECT_EQ(Chars(s), c.chars) << c.what;
        EXPECT_EQ(s.All("BeginChar").size(), 0u) << c.what << ": the download is still open";
    }
    XL_EndCharDownload(pdev);
    // The cmap copy kept in the record belongs to the caller, who frees it once no more characters
    // of this file are needed.
    FreeGlobalBlock(info.pCmap4);
}

// Damaged files: the header is refused with nothing written; glyphs that cannot be read are
// skipped, the others still go.
TEST_F(FontDownload, DamagedFilesAreRefusedOrSkipped)
{
    using Tables = std::vector<fontkit::Table>;
    // Replaces one table and builds the file again, so the directory fits the new bytes and only
    // the table's content is at fault. The damage inside the directory itself is done below by
    // patching finished files.
    auto with = [](const char* tag, std::string bytes) {
        Tables t = fontkit::SmallFontTables();
        for (auto& table : t) {
            if (table.tag == tag) {
                table.bytes = std::move(bytes);
            }
        }
        return fontkit::Sfnt(t);
    };
    const std::string good = fontkit::Sfnt(fontkit::SmallFontTables());
    std::string hugeCount = good;
    // Byte 4 is the high byte of the table count, so the directory would need more than 0x7F00
    // entries.
    hugeCount[4] = char(0x7F);
    std::string tableOutside = good;
    // The directory starts at byte 12 with entries of 16 bytes. Entry 4 is head, and its offset
    // field is 8 bytes in, so this changes the top byte at 84.
    tableOutside[12 + 16 * 4 + 8] = char(0x7F);  // head's offset
    std::string lengthOutside = good;
    lengthOutside[12 + 16 * 1 + 12] = char(0x7F);  // cvt's length
    std::string loca = fontkit::SmallFontTables()[7].bytes;
    // Entries are two bytes wide, so byte 9 is the low half of entry 4. That entry ends glyph 3
    // and starts glyph 4, which is why both the space and B's second component are absent from
    // this case's list.
    loca[9] = char(0x7F);  // glyph 4 ends past glyf
    std::string backwards = fontkit::SmallFontTables()[7].bytes;
    backwards[3] = 0;  // glyph 1 starts before glyph 0
    // Entry 1 becomes 0x4000, far beyond entry 2. Glyph 1 then has no valid range, so 'A' and B's
    // first component are skipped while the rest still goes.
    backwards[2] = 0x40;
    struct Case {
        const char* what;
        std::string file;
        bool sound;
        std::vector<WORD> downloaded;  // of 'A', 'B', ' '; glyph 4 through 'B'
    };
    // The file check and the glyph download judge separately. A bad cvt length refuses the header,
    // yet each glyph can still be read; a font without a cmap passes the check, but no code leads
    // to a glyph. Six bytes of loca are three entries, enough for glyphs 0 and 1, so only 'A' is
    // sent.
    const Case cases[] = {
        {"sound", good, true, {'A', 'B', 0xFFFF, 0xFFFF, ' '}},
        {"table count past the file", hugeCount, false, {}},
        {"table offset past the file", tableOutside, false, {}},
        {"table length past the file", lengthOutside, false, {'A', 'B', 0xFFFF, 0xFFFF, ' '}},
        {"loca entry past glyf", with("loca", loca), false, {'A', 'B', 0xFFFF}},
        {"loca entries going backwards", with("loca", backwards), false, {'B', 0xFFFF, ' '}},
        {"loca too short for the glyphs", with("loca", fontkit::SmallFontTables()[7].bytes.substr(0, 6)), false, {'A'}},
        {"head too short", with("head", std::string(40, '\0')), false, {}},
        {"maxp too short", with("maxp", U32(0x5000)), false, {}},
        {"no cmap", with("cmap", ""), true, {}},
        {"cmap subtable past the table", with("cmap", U16(0) + U16(1) + U16(3) + U16(1) + U32(0x7FFF)), true, {}},
        {"cmap segments longer than the subtable",
         with("cmap", U16(0) + U16(1) + U16(3) + U16(1) + U32(12) + U16(4) + U16(20) + U16(0) + U16(200)),
         true,
         {}},
        {"truncated file", good.substr(0, 100), false, {}},
        {"empty file", "", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TT_IsFontFileSound(View(c.file), 0), c.sound) << c.what;
        EXPECT_EQ(TT_DownloadHeaderFromFile(pdev, "BPx", View(c.file), 0), c.sound ? TRUE : FALSE) << c.what;
        const pxl::Stream header = Parsed();
        // A refused file must leave the output empty, without even an opened header that the
        // device would wait to see finished.
        EXPECT_EQ(header.ops.empty(), !c.sound) << c.what;
        // A fresh record for each file keeps the tables read from one case out of the next.
        TTFONTINFO info{};
        for (WORD code : {WORD('A'), WORD('B'), WORD(' ')}) {
            Download(c.file, &info, code);
        }
        std::vector<WORD> codes;
        for (const Char& ch : Chars(Parsed())) {
            codes.push_back(WORD(ch.code));
        }
        EXPECT_EQ(codes, c.downloaded) << c.what;
        // The result is not checked, because the cases that sent no character have no download to
        // close.
        XL_EndCharDownload(pdev);
        TakePrinted();
        FreeGlobalBlock(info.pCmap4);
    }
}

// Composite records that point at nothing, stop in the middle or refer to themselves.
TEST_F(FontDownload, CompositeRecordsAreChecked)
{
    auto fontWithB = [](const std::string& glyph2) {
        std::vector<fontkit::Table> t = fontkit::SmallFontTables();
        std::string glyf;
        std::string loca;
        for (int g = 0; g < 5; ++g) {
            // The offsets are stored halved, so each glyph has to start at an even byte; the zero
            // added below sees to that. For example, a glyph starting at byte 24 has the entry 12.
            loca += U16(unsigned(glyf.size() / 2));
            glyf += g == 2 ? glyph2 : fontkit::SmallGlyph(g);
            if (glyf.size() % 2) {
                glyf += '\0';
            }
        }
        // One more entry than there are glyphs: the last marks the end of glyph 4.
        loca += U16(unsigned(glyf.size() / 2));
        t[3].bytes = glyf;
        t[7].bytes = loca;
        return fontkit::Sfnt(t);
    };
    // The contour count 0xFFFF, which is -1, marks the glyph as a composite. The other four values
    // are its bounding box.
    const std::string head = U16(0xFFFF) + U16(0) + U16(0) + U16(100) + U16(100);
    struct Case {
        const char* what;
        std::string glyph2;
        size_t chars;
    };
    // Each record is flags, glyph number and two offset bytes, and flag 0x0020 promises another
    // record. In the first case glyph 9 is skipped but the record after it is still followed, so B
    // and glyph 1 make 2. A glyph that names itself is stopped by a limit: B once, then eight
    // repeats, 9 in all.
    const Case cases[] = {
        {"component past the glyph count", head + U16(0x0020) + U16(9) + B({0, 0}) + U16(0) + U16(1) + B({0, 0}), 2},
        {"record cut short", head + U16(0x0020) + U16(1) + B({0, 0}) + U16(0x0020), 2},
        {"more components promised, none there", head + U16(0x0020) + U16(4) + B({0, 0}), 2},
        {"refers to itself", head + U16(0) + U16(2) + B({0, 0}), 9},
    };
    for (const Case& c : cases) {
        const std::string file = fontWithB(c.glyph2);
        TTFONTINFO info{};
        Download(file, &info, 'B');
        EXPECT_EQ(Chars(Parsed()).size(), c.chars) << c.what;
        XL_EndCharDownload(pdev);
        TakePrinted();
        FreeGlobalBlock(info.pCmap4);
    }
}

TEST_F(FontDownload, CollectionFaceByFamilyName)
{
    // Each pair is a language id and the family name in that language. The faces share the small
    // font's tables and differ only in these names.
    auto face = [](std::vector<std::pair<unsigned, std::u16string>> names) {
        std::vector<fontkit::Table> t = fontkit::SmallFontTables();
        t.push_back({"name", fontkit::NameTable(names)});
        return t;
    };
    const std::string ttc = fontkit::Collection(
        {face({{0x0409, u"Alpha"}}), face({{0x0411, u"Beta J"}, {0x0409, u"Beta"}}), face({{0x0407, u"Gamma"}})});
    // The face offsets follow the 12-byte start of the collection, four bytes each.
    const DWORD first = LoadBe32Test(ttc, 12);
    const DWORD second = LoadBe32Test(ttc, 16);
    const DWORD third = LoadBe32Test(ttc, 20);
    struct Case {
        const char16_t* family;
        BYTE charset;
        DWORD face;
    };
    // The charset decides which language's name is compared: 128 takes the 0x0411 record and 0 the
    // 0x0409 one, so Beta fails under 128. Gamma has neither and matches under both. The whole
    // name must match, as Bet and Betamax show, and a name that is not found gives the first face.
    const Case cases[] = {
        {u"Alpha", 0, first},   {u"Beta", 0, second},   {u"Beta J", 128, second}, {u"Beta J", 0, first},
        {u"Beta", 128, first},  {u"Gamma", 0, third},   {u"Gamma", 128, third},   {u"Bet", 0, first},
        {u"Betamax", 0, first}, {u"Nothing", 0, first},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TT_ChooseFaceByName(View(ttc), c.family, c.charset), c.face)
            << (&c - cases) << " charset " << int(c.charset);
    }
    // The chosen face's tables are found through the file's offsets.
    EXPECT_TRUE(TT_IsFontFileSound(View(ttc), second));
    TTFONTINFO info{};
    // Called directly, because the Download helper always passes the face offset 0.
    TT_DownloadGlyphFromFile(pdev, &info, "BP1F", 'A', 0, FALSE, View(ttc), second, FALSE);
    ASSERT_EQ(Chars(Parsed()).size(), 1u);
    FreeGlobalBlock(info.pCmap4);

    std::string damaged = ttc;
    damaged[8] = char(0x7F);  // face count past the file
    // When the collection cannot be read the answer is offset 0, unlike an unknown name in an
    // intact one, which gives the first face's offset.
    EXPECT_EQ(TT_ChooseFaceByName(View(damaged), u"Beta", 0), 0u);
    // Fourteen bytes end in the middle of the first face offset.
    EXPECT_EQ(TT_ChooseFaceByName(View(ttc.substr(0, 14)), u"Beta", 0), 0u);
    EXPECT_EQ(TT_ChooseFaceByName(View(fontkit::Sfnt(fontkit::SmallFontTables())), u"Beta", 0), 0u) << "no collection";
}

// Real files: the glyph ids and advances of the download are FreeType's, for Latin and Japanese
// (a format-4 cmap of code page 932 codes is not among them: IPA's cmap is Unicode), and the
// second face of a collection.
TEST_F(FontDownload, RealFontsMatchFreeType)
{
    struct Case {
        const char* path;
        long faceIndex;
        std::u16string family;
        std::u16string text;
    };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, u"DejaVu Sans", u"Aga\u00C5fi"},
        {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, u"IPAGothic", u"\u3042\u6F22A"},
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 1, u"WenQuanYi Micro Hei Mono", u"Ab"},
    };
    for (const Case& c : cases) {
        const std::string file = ReadFile(c.path);
        ASSERT_FALSE(file.empty()) << c.path << " (scripts/deps installs it)";
        fontref::FontFace face;
        ASSERT_TRUE(face.Open(c.path, c.faceIndex)) << c.path;
        DWORD faceOffset = 0;
        // Only a collection starts with this tag. A single font keeps the offset 0.
        if (file.compare(0, 4, "ttcf") == 0) {
            faceOffset = TT_ChooseFaceByName(View(file), c.family.c_str(), 0);
            // The offset chosen by name is checked against the file's own list: face 1 has its
            // entry at 12 + 4 = 16.
            EXPECT_EQ(faceOffset, LoadBe32Test(file, 12 + 4 * size_t(c.faceIndex))) << c.path;
        }
        EXPECT_TRUE(TT_IsFontFileSound(View(file), faceOffset)) << c.path;
        EXPECT_TRUE(TT_DownloadHeaderFromFile(pdev, "BPreal", View(file), faceOffset)) << c.path;
        const pxl::Stream header = Parsed();
        EXPECT_EQ(HeaderBytes(header).substr(8, 2), "GT") << c.path;

        TTFONTINFO info{};
        for (char16_t ch : c.text) {
            TT_DownloadGlyphFromFile(pdev, &info, "BPreal", WORD(ch), 0, FALSE, View(file), faceOffset, FALSE);
            const std::vector<Char> chars = Chars(Parsed());
            // An accented letter may be a composite and bring its components along, so at least
            // one character is expected, and the first is the letter itself.
            ASSERT_GE(chars.size(), 1u) << c.path << " " << int(ch);
            const std::string& d = chars[0].data;
            // The character header holds the advance in bytes 6 and 7 and the glyph id in bytes 8
            // and 9, high byte first, as TtChar lays them out.
            const unsigned id = (BYTE(d[8]) << 8) | BYTE(d[9]);
            const unsigned advance = (BYTE(d[6]) << 8) | BYTE(d[7]);
            EXPECT_EQ(id, face.GlyphOf(ch)) << c.path << " " << int(ch);
            EXPECT_EQ(long(advance), face.Advance(id)) << c.path << " " << int(ch);
        }
        XL_EndCharDownload(pdev);
        TakePrinted();
        FreeGlobalBlock(info.pCmap4);
    }
}

}  // namespace

namespace {

// Fonts the engine realises: the header and characters go through the FONTOBJ (its file, its
// TrueType record, its glyph bitmaps), and a file pointer that is not the FONTOBJ's is refused.
TEST_F(FontDownload, EngineFontsThroughTheFontObject)
{
    testkit::RecordingDriver driver;
    ASSERT_TRUE(driver.Loaded());
    ASSERT_FALSE(testkit::MakeRecordingPrinter(u"Recorder").empty());
    BOOL header = FALSE;
    BOOL refused = TRUE;
    std::string path;
    std::vector<GLYPHBITS> bits;
    bool freed = false;
    // The hook runs during the drawing call below, while the engine's font and string objects are
    // valid. It captures the locals by reference, so it is removed before they go out of scope.
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index != INDEX_DrvTextOut) {
            return;
        }
        ULONG size = 0;
        const auto* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(c.pfo, &size));
        ASSERT_NE(file, nullptr);
        // The pointer is 4 bytes into the real file. The refusal must also write nothing, which
        // the single BeginFontHeader counted at the end confirms.
        refused = XL_DownloadFontHeader(pdev, c.pfo, "BPeng", file + 4, 0, FALSE);
        header = XL_DownloadFontHeader(pdev, c.pfo, "BPeng", file, 0, FALSE);
        GLYPHPOS* gp = c.pstro->pgp;
        ULONG count = c.pstro->cGlyphs;
        // The string object may carry no position array, and then the glyphs have to be
        // enumerated.
        if (!gp) {
            STROBJ_vEnumStart(c.pstro);
            STROBJ_bEnum(c.pstro, &count, &gp);
        }
        for (ULONG i = 0; i < count; ++i) {
            XL_DownloadTrueTypeGlyph(pdev, c.pfo, "BPeng", c.pstro->pwszOrg[i], gp[i].hg, FALSE, file, 0, FALSE);
        }
        XL_EndCharDownload(pdev);
        for (ULONG i = 0; i < count; ++i) {
            // Working on a copy leaves the engine's glyph array unchanged. With pgdf cleared, the
            // download has to fetch the glyph definition itself and store it in the copy.
            GLYPHPOS pos = gp[i];
            pos.pgdf = nullptr;
            XL_DownloadBitmapGlyph(pdev, &pos, c.pfo, "BPbm", c.pstro->pwszOrg[i]);
            ASSERT_NE(pos.pgdf, nullptr) << "the glyph definition is stored";
            // The size and origin are copied now, because the checks run after the print job, when
            // the engine's glyph data may be gone.
            bits.push_back(*pos.pgdf->pgb);
        }
        XL_EndCharDownload(pdev);
        ASSERT_NE(c.pfo->pvConsumer, nullptr) << "the TrueType record stays on the font";
        DrvDestroyFont(c.pfo);  // the DDI entry frees what the download kept
        freed = c.pfo->pvConsumer == nullptr;
    });
    HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Fonts", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    {
        testkit::UseFont font(dc, testkit::Font(u"Arial", 40));
        char file[1024] = {};
        // The file name the platform used for this font is kept, so that FreeType can open the
        // same file for the comparison.
        path.assign(file, size_t(ZPlat_GdiGetFontFile(dc, file, sizeof file)));
        TextOutW(dc, 10, 50, u"A.", 2);
    }
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    driver.SetHook(nullptr);

    EXPECT_FALSE(refused);
    EXPECT_TRUE(header);
    EXPECT_TRUE(freed);
    const pxl::Stream s = Parsed();
    EXPECT_EQ(s.All("BeginFontHeader").size(), 1u);
    const std::vector<Char> chars = Chars(s);
    // Two TrueType characters come first, then two bitmap ones, in the order of the hook's loops.
    // The bitmap checks below rely on this and start at index 2.
    ASSERT_EQ(chars.size(), 4u);
    fontref::FontFace face;
    ASSERT_TRUE(face.Open(path, 0)) << path;
    const char16_t text[] = u"A.";
    for (int i = 0; i < 2; ++i) {
        const std::string& d = chars[size_t(i)].data;
        EXPECT_EQ(chars[size_t(i)].code, text[i]);
        EXPECT_EQ(unsigned((BYTE(d[8]) << 8) | BYTE(d[9])), face.GlyphOf(text[i]));
    }
    // Bitmap characters: the engine's bitmap, its width rounded up to 32 pixels, rows padded.
    ASSERT_EQ(bits.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::string& d = chars[size_t(2 + i)].data;
        const GLYPHBITS& gb = bits[size_t(i)];
        const unsigned width = (BYTE(d[6]) << 8) | BYTE(d[7]);
        const unsigned height = (BYTE(d[8]) << 8) | BYTE(d[9]);
        EXPECT_EQ(d.substr(0, 2), B({0, 0}));
        EXPECT_EQ(short((BYTE(d[2]) << 8) | BYTE(d[3])), gb.ptlOrigin.x);
        // The vertical origin changes sign: the engine's y grows downwards, while the character
        // header counts upwards from the baseline.
        EXPECT_EQ(short((BYTE(d[4]) << 8) | BYTE(d[5])), -gb.ptlOrigin.y);
        // A bitmap 33 pixels wide gives (33 + 31) / 32 * 32 = 64, and one of exactly 32 stays at
        // 32.
        EXPECT_EQ(width, (unsigned(gb.sizlBitmap.cx) + 31) / 32 * 32);
        EXPECT_EQ(height, unsigned(gb.sizlBitmap.cy));
        EXPECT_EQ(d.size(), 10 + size_t(width / 8) * height);
        // An empty bitmap would meet the size checks above with nothing in it, so a real width is
        // required as well.
        EXPECT_GT(gb.sizlBitmap.cx, 0);
    }
}

}  // namespace
