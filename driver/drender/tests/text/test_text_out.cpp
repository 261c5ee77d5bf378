// Text output: the angle of the em vector, the substitution by the settings' table, and the text
// body run on fonts and strings that the platform realises for the recording test driver, written
// into a test PDEV (with the sample model's device-font table) and read back with the stream
// reader of tools/pxl.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drender/tests/xl_test_kit.h"
#include "drender/text/device_fonts.h"
#include "drender/text/font_cache.h"
#include "drender/text/text_out.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"
#include "testkit/pictures.h"
#include "testkit/recdrv.h"

namespace {

using xltest::B;
using xltest::Hex;

// ---------------------------------------------------------------- the angle of the em vector

// The em vector (0, -em) of text turned by t degrees counterclockwise lies at (-sin t, -cos t) x em
// in device space (y down); here em is 200 pixels in 28.4.
TEST(TextAngle, ArctangentOfTheEmVector)
{
    struct Case {
        LONG x, y;
        WORD angle;
    };
    const Case cases[] = {
        {0, -3200, 0},         // upright
        {-556, -3151, 10},     //
        {-1600, -2771, 30},    //
        {-2223, -2302, 44},    //
        {-2263, -2263, 45},    // |x| = |y|: r is exactly 10000
        {-2302, -2223, 46},    // r above 10000: the reciprocal
        {-3200, -56, 89},      //
        {-3200, 56, 91},       //
        {-2771, 1600, 120},    //
        {-2263, 2263, 135},    //
        {1094, 3007, 200},     //
        {2263, 2263, 225},     //
        {2771, -1600, 300},    //
        {2263, -2263, 315},    //
        {56, -3200, 359},      //
        {-3200, 0, 270},       // y = 0 is answered 270 (quarter turns never come here)
        {-10779, -10000, 47},  // 47.15 degrees: the wrapped products give 47 (unwrapped ones 48)
        {-10775, -10000, 47},  //
        {-20000, -10000, 64},  // 63.4 degrees: no wrap; the series rounds up here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextAngleOfVector(c.x, c.y), c.angle) << c.x << ", " << c.y;
    }
}

// ---------------------------------------------------------------- a PDEV with the device-font table

class TextOutTest : public xltest::PdevTest {
protected:
    void SetUp() override
    {
        PdevTest::SetUp();
        pdev->hFontModule = EngLoadModule(testkit::W(testkit::DriverDir() + "/ZUNTAR_F.DLL").data());
        ASSERT_NE(pdev->hFontModule, nullptr);
        XLFont_ResetDeviceFonts(pdev, nullptr, 1);
        ASSERT_EQ(pdev->nDevFonts, 128u);
        ASSERT_TRUE(XL_CreateFontCache(pdev));
    }
    void TearDown() override
    {
        XL_FreeFontCacheBlock(pdev);
        XLFont_ResetDeviceFonts(pdev, nullptr, 2);
        EngFreeModule(pdev->hFontModule);
        pdev->hFontModule = nullptr;
        PdevTest::TearDown();
    }

    // Draws on a recording printer (600 dots an inch); each DrvTextOut runs `change` on its
    // objects, then the text body on the test PDEV. The bytes written, parsed.
    pxl::Stream Print(const std::function<void(HDC)>& draw, const std::function<void(RECDRV_CALL&)>& change = {})
    {
        testkit::RecordingDriver driver;
        EXPECT_TRUE(driver.Loaded());
        RECDRV_OPTIONS o = driver.Options();
        o.dpi = 600;
        o.width = 3000;
        o.height = 3000;
        driver.SetOptions(o);
        if (!recorder) {
            EXPECT_FALSE(testkit::MakeRecordingPrinter(u"Recorder").empty());
            recorder = true;
        }
        positions.clear();
        driver.SetHook([&](RECDRV_CALL& c) {
            if (c.index != INDEX_DrvTextOut) {
                return;
            }
            if (change) {
                change(c);
            }
            std::vector<POINTL> pts;
            for (ULONG i = 0; c.pstro->pgp && i < c.pstro->cGlyphs; ++i) {
                pts.push_back(c.pstro->pgp[i].ptl);
            }
            positions.push_back(pts);
            results.push_back(XL_OutputText(pdev, c.pstro, c.pfo, c.pco, c.prclExtra, c.prclOpaque, c.pbo, c.pbo2,
                                            c.pptlBrush, c.mix));
        });
        HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, nullptr);
        EXPECT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Text", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &di), 0);
        EXPECT_GT(StartPage(dc), 0);
        SetBkMode(dc, TRANSPARENT);
        draw(dc);
        EndPage(dc);
        EndDoc(dc);
        DeleteDC(dc);
        driver.SetHook(nullptr);
        pxl::Stream s;
        const pxl::Result r = pxl::ParseOperators(TakePrinted(), s);
        EXPECT_TRUE(r.ok) << r.error;
        return s;
    }

    static void Text(HDC dc, HFONT font, const char16_t* text, int x = 100, int y = 300)
    {
        testkit::UseFont f(dc, font);
        TextOutW(dc, x, y, text, int(std::char_traits<char16_t>::length(text)));
    }

    static std::vector<std::string> NamesOf(const pxl::Stream& s, const std::vector<std::string>& keep)
    {
        std::vector<std::string> out;
        for (const std::string& n : s.Names()) {
            for (const std::string& k : keep) {
                if (n == k) {
                    out.push_back(n);
                }
            }
        }
        return out;
    }

    static const pxl::Attribute* Attr(const pxl::Operator* op, const char* name)
    {
        return op ? op->Find(pxl::AttributeId(name)) : nullptr;
    }

    static std::string FontNameOf(const pxl::Operator* op)
    {
        const pxl::Attribute* a = Attr(op, "FontName");
        return a ? a->value.bytes : std::string("(none)");
    }

    std::vector<std::vector<POINTL>> positions;  // of each DrvTextOut's glyphs
    std::vector<BOOL> results;
    bool recorder = false;
};

LONG ByteSum(const std::string& s)
{
    LONG sum = 0;
    for (unsigned char c : s) {
        sum += c;
    }
    return sum;
}

// The DDI entry: the page is marked as drawn on; a cancelled job writes nothing; a surface that is
// not this driver's goes to the engine. Each answers TRUE.
TEST_F(TextOutTest, EntryChecks)
{
    struct Case {
        const char* name;
        bool ownSurface;
        LONG cancel;
        size_t texts;
        LONG drawn;
    };
    const Case cases[] = {
        {"printing", true, 0, 1, 1},
        {"cancelled", true, 1, 0, 1},
        {"another driver's surface", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdev->bCancel = c.cancel;
        pdev->bPageHasDrawing = 0;
        BOOL result = FALSE;
        testkit::RecordingDriver driver;
        ASSERT_TRUE(driver.Loaded());
        if (!recorder) {
            ASSERT_FALSE(testkit::MakeRecordingPrinter(u"Recorder").empty());
            recorder = true;
        }
        driver.SetHook([&](RECDRV_CALL& call) {
            if (call.index != INDEX_DrvTextOut) {
                return;
            }
            SURFOBJ own = *call.pso;
            own.dhpdev = reinterpret_cast<DHPDEV>(pdev);
            result = DrvTextOut(c.ownSurface ? &own : call.pso, call.pstro, call.pfo, call.pco, call.prclExtra,
                                call.prclOpaque, call.pbo, call.pbo2, call.pptlBrush, call.mix);
        });
        HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Text", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &di), 0);
        EXPECT_GT(StartPage(dc), 0);
        Text(dc, testkit::Font(u"Arial", 40), u"Ab", 10, 50);
        EndPage(dc);
        EndDoc(dc);
        DeleteDC(dc);
        driver.SetHook(nullptr);
        EXPECT_TRUE(result);
        pxl::Stream s;
        ASSERT_TRUE(pxl::ParseOperators(TakePrinted(), s).ok);
        EXPECT_EQ(s.All("Text").size(), c.texts);
        EXPECT_EQ(pdev->bPageHasDrawing, c.drawn);
    }
}

// ---------------------------------------------------------------- substitution

// The first row whose byte sum equals the family's decides; its checks failing end the search.
TEST_F(TextOutTest, SubstitutionByTheSettingsTable)
{
    const std::string gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // MS Gothic in code page 932
    ASSERT_EQ(settings->SubTTFontNameNumber[0], 489);                                // Arial, family 5
    ASSERT_EQ(settings->SubTTFontNameNumber[5], ByteSum(gothic));                    // family 29
    struct Case {
        const char* name;
        std::string family;
        std::u16string text;
        DWORD codePage;
        BYTE charset;
        ULONG flInfo;
        USHORT fsSelection;
        FLONG flFontType;
        BOOL glyphIndex;
        int entry;
    };
    const Case cases[] = {
        {"Arial", "Arial", u"Ab", 1252, 0, 0, 0, 0, FALSE, 16},
        {"real bold face", "Arial", u"Ab", 1252, 0, 0, FM_SEL_BOLD, 0, FALSE, 17},
        {"simulated italic", "Arial", u"Ab", 1252, 0, 0, 0, FO_SIM_ITALIC, FALSE, 18},
        {"bold italic", "Arial", u"Ab", 1252, 0, 0, FM_SEL_ITALIC, FO_SIM_BOLD, FALSE, 19},
        {"vertical form: the @ is not summed", "@Arial", u"Ab", 1252, 0, 0, 0, 0, FALSE, 16},
        {"any family of the same byte sum", "Arila", u"Ab", 1252, 0, 0, 0, 0, FALSE, 16},
        {"no row of this sum", "Arial2", u"Ab", 1252, 0, 0, 0, 0, FALSE, -1},
        {"glyph-index text", "Arial", u"Ab", 1252, 0, 0, 0, 0, TRUE, -1},
        {"code page 0", "Arial", u"Ab", 0, 0, 0, 0, 0, FALSE, 16},
        {"another code page", "Arial", u"Ab", 1250, 0, 0, 0, 0, FALSE, -1},
        {"another code page, info flag 0x40000", "Arial", u"Ab", 1250, 0, 0x40000, 0, 0, FALSE, 16},
        {"a character above 0xFF, code page 0", "Arial", u"A\x0100", 0, 0, 0, 0, 0, FALSE, -1},
        {"a character above 0xFF, code page 1252", "Arial", u"A\x20AC", 1252, 0, 0, 0, 0, FALSE, 16},
        {"Latin-1 letters", "Arial", u"\x00E9t\x00E9 \x00DF", 1252, 0, 0, 0, 0, FALSE, 16},
        {"Greek: not in code page 1252", "Arial", u"A\x03B1\x03B2", 1252, 0, 0, 0, 0, FALSE, -1},
        {"Cyrillic: not in code page 1252", "Arial", u"\x0416\x0430", 1252, 0, 0, 0, 0, FALSE, -1},
        {"a square root", "Arial",
         u"\x221A"
         u"2",
         1252, 0, 0, 0, 0, FALSE, -1},
        {"less or equal, an arrow", "Arial",
         u"a\x2264"
         u"b\x2192"
         u"c",
         1252, 0, 0, 0, 0, FALSE, -1},
        {"the euro sign beside a Greek letter", "Arial", u"\x20AC\x03C0", 1252, 0, 0, 0, 0, FALSE, -1},
        {"Greek, info flag 0x40000", "Arial", u"\x03B1", 1250, 0, 0x40000, 0, 0, FALSE, -1},
        {"charset differs from the resident font's", "Arial", u"Ab", 1252, 128, 0, 0, 0, FALSE, -1},
        {"Japanese in the repertoire", gothic, u"\x65E5\x672C A", 932, 128, 0, 0, 0, FALSE, 112},
        {"Japanese, bold", gothic, u"\x65E5\x672C", 932, 128, 0, FM_SEL_BOLD, 0, FALSE, 113},
        {"a character outside the repertoire", gothic, u"\x65E5\xE000", 932, 128, 0, 0, 0, FALSE, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSubstituteFont(pdev, c.family.c_str(), reinterpret_cast<const WCHAR*>(c.text.data()),
                                     ULONG(c.text.size()), c.codePage, c.charset, c.flInfo, c.fsSelection, c.flFontType,
                                     c.glyphIndex),
                  c.entry)
            << c.name;
    }

    // A later row of the same sum is not tried when the first one's checks fail.
    settings->SubTTFontNameNumber[6] = ByteSum(gothic);
    const std::u16string outside = u"\x65E5\xE000";
    EXPECT_EQ(FindSubstituteFont(pdev, gothic.c_str(), reinterpret_cast<const WCHAR*>(outside.data()), 2, 932, 128, 0,
                                 0, 0, FALSE),
              -1);
    // Substitution switched off, no rows, a row naming family 0 or one past the table.
    const std::u16string ab = u"Ab";
    const auto arial = [&] {
        return FindSubstituteFont(pdev, "Arial", reinterpret_cast<const WCHAR*>(ab.data()), 2, 1252, 0, 0, 0, 0, FALSE);
    };
    settings->nTTFont = 1;
    EXPECT_EQ(arial(), -1);
    settings->nTTFont = 0;
    settings->bySubPrnFontIndex[0] = 0;
    EXPECT_EQ(arial(), -1);
    settings->bySubPrnFontIndex[0] = 33;
    EXPECT_EQ(arial(), -1);
    settings->bySubPrnFontIndex[0] = 5;
    settings->SubFontEntryNum = 0;
    EXPECT_EQ(arial(), -1);
}

// ---------------------------------------------------------------- the text body

// A substituted font: the brush, the text's raster operation, SetFont with the resident name once
// for two strings of the same font, the cursor at the first glyph, the text in code page 1252 with
// the advances between the glyphs. SetFont's bytes are checked as the protocol defines them.
TEST_F(TextOutTest, ResidentFontSetOnceWithItsAdvances)
{
    // A cell height of 100 pixels: an em of 100 / (0.905 + 0.212), 90 pixels.
    const pxl::Stream s = Print([](HDC dc) {
        testkit::UseFont f(dc, testkit::Font(u"Arial", 100));
        TextOutW(dc, 100, 300, u"T\x00E9st", 4);
        TextOutW(dc, 100, 500, u"Two", 3);
    });
    ASSERT_EQ(results, (std::vector<BOOL>{TRUE, TRUE}));
    EXPECT_EQ(NamesOf(s, {"SetROP", "NewPath", "SetFont", "SetCursor", "Text", "BeginFontHeader"}),
              (std::vector<std::string>{"SetROP", "NewPath", "SetFont", "SetCursor", "Text", "NewPath", "SetCursor",
                                        "Text"}));
    const pxl::Operator* setFont = s.All("SetFont")[0];
    EXPECT_EQ(FontNameOf(setFont), "Arial           ");
    const long long size = Attr(setFont, "CharSize")->value.Int();
    EXPECT_NEAR(size, 90, 1);
    // FontName ubyte array [16], CharSize uint16, SymbolSet uint16 629, SetFont.
    std::string golden = B({0xC8, 0xC1, 16, 0}) + "Arial           " + B({0xF8, 168}) +
                         B({0xC1, int(size & 0xFF), int(size >> 8), 0xF8, 166}) +
                         B({0xC1, 0x75, 0x02, 0xF8, 170, 0x6F});
    XL_SetFont(pdev, reinterpret_cast<const BYTE*>("Arial           "), 16, WORD(size), 629);
    EXPECT_EQ(Hex(TakePrinted()), Hex(golden));

    ASSERT_EQ(s.All("Text").size(), 2u);
    const pxl::Operator* text = s.All("Text")[0];
    EXPECT_EQ(Attr(text, "TextData")->value.bytes, "T\xE9st");
    ASSERT_EQ(positions.size(), 2u);
    ASSERT_EQ(positions[0].size(), 4u);
    const pxl::Attribute* dx = Attr(text, "XSpacingData");
    ASSERT_NE(dx, nullptr);
    std::vector<double> expected;
    for (size_t i = 0; i < 4; ++i) {
        expected.push_back(i + 1 < 4 ? positions[0][i + 1].x - positions[0][i].x : 0);
    }
    EXPECT_EQ(dx->value.elements, expected);
    EXPECT_GT(expected[0], 30);
    EXPECT_EQ(Attr(text, "YSpacingData"), nullptr) << "horizontal text has no y advances";
    const pxl::Operator* cursor = s.All("SetCursor")[0];
    EXPECT_EQ(Attr(cursor, "Point")->value.elements,
              (std::vector<double>{double(positions[0][0].x), double(positions[0][0].y)}));
    const pxl::Operator* rop = s.All("SetROP")[0];
    EXPECT_EQ(Attr(rop, "ROP3")->value.Int(), 252);
}

// Character attributes by font: the resident font's own bold and italic faces, emulation where the
// resident family has none, the angle from the axis test or the arctangent, and the order of the
// angle around an emulation. Each case prints a regular string first (at `warmAngle`), then the
// case's string; what the second writes is compared.
TEST_F(TextOutTest, CharacterAttributesByFont)
{
    struct Case {
        const char* name;
        BYTE family;  // resident family number of the Arial row
        int weight;
        BYTE italic;
        int escapement;
        int warmEscapement;
        std::string fontName;
        std::vector<std::string> attributes;  // "Bold v", "Shear x", "Angle a" in order
    };
    const Case cases[] = {
        {"regular", 5, FW_NORMAL, 0, 0, 0, "Arial           ", {}},
        {"real bold", 5, FW_BOLD, 0, 0, 0, "Arial         Bd", {}},
        {"real italic", 5, FW_NORMAL, 1, 0, 0, "Arial         It", {}},
        {"emulated bold", 2, FW_BOLD, 0, 0, 0, "Albertus      Xb", {"Bold 0.015"}},
        {"emulated italic", 2, FW_NORMAL, 1, 0, 0, "Albertus      Xb", {"Shear 0.31623"}},
        {"emulated bold at 45 degrees",
         2,
         FW_BOLD,
         0,
         450,
         450,
         "Albertus      Xb",
         {"Angle 0", "Bold 0.015", "Angle 45"}},
        {"emulated italic at 90 degrees",
         2,
         FW_NORMAL,
         1,
         900,
         900,
         "Albertus      Xb",
         {"Angle 0", "Shear 0.31623", "Angle 90"}},
        {"regular at 45 degrees", 5, FW_NORMAL, 0, 450, 0, "Arial           ", {"Angle 45"}},
        {"regular at 30 degrees", 5, FW_NORMAL, 0, 300, 0, "Arial           ", {"Angle 30"}},
        {"regular at 90 degrees", 5, FW_NORMAL, 0, 900, 0, "Arial           ", {"Angle 90"}},
        {"regular at 270 degrees", 5, FW_NORMAL, 0, 2700, 0, "Arial           ", {"Angle 270"}},
        {"regular at 180 degrees", 5, FW_NORMAL, 0, 1800, 0, "Arial           ", {"Angle 180"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        recorder = false;
        settings->bySubPrnFontIndex[0] = c.family;
        const pxl::Stream s = Print([&](HDC dc) {
            Text(dc, testkit::Font(u"Arial", 80, FW_NORMAL, c.warmEscapement), u"Abc", 1000, 1000);
            Text(dc, testkit::Font(u"Arial", 80, c.weight, c.escapement, DEFAULT_CHARSET, DEFAULT_PITCH, c.italic),
                 u"Abc", 1000, 1500);
        });
        const std::vector<const pxl::Operator*> setFonts = s.All("SetFont");
        ASSERT_FALSE(setFonts.empty());
        EXPECT_EQ(FontNameOf(setFonts.back()), c.fontName);
        std::vector<std::string> got;
        int newPaths = 0;
        for (const pxl::Operator& op : s.ops) {
            newPaths += op.Name() == "NewPath";
            if (newPaths < 2) {
                continue;
            }
            char buf[64] = {};
            if (op.Name() == "SetCharBoldValue") {
                std::snprintf(buf, sizeof buf, "Bold %g", Attr(&op, "CharBoldValue")->value.At(0));
            } else if (op.Name() == "SetCharShear") {
                std::snprintf(buf, sizeof buf, "Shear %g", Attr(&op, "CharShear")->value.At(0));
            } else if (op.Name() == "SetCharAngle") {
                std::snprintf(buf, sizeof buf, "Angle %g", Attr(&op, "CharAngle")->value.At(0));
            } else if (op.Name() == "SetCharScale") {
                // The scale comes from the transform's whole-number terms: within 2 % of 1.
                EXPECT_NEAR(Attr(&op, "CharScale")->value.At(0), 1.0, 0.02);
                EXPECT_EQ(Attr(&op, "CharScale")->value.At(1), 1.0);
                continue;
            } else {
                continue;
            }
            got.push_back(buf);
        }
        EXPECT_EQ(got, c.attributes);
    }
}

// Fonts downloaded as outlines: the header and the default character once, each character once,
// the codes as 16-bit text with the advances, also where every advance is 0, and none for a single
// glyph; SetFont names the downloaded font, with symbol set 0.
TEST_F(TextOutTest, DownloadedOutlinesCarryTheirAdvances)
{
    settings->nTTFont = 1;
    bool stack = false;
    const pxl::Stream s = Print(
        [](HDC dc) {
            testkit::UseFont f(dc, testkit::Font(u"Arial", 100));
            TextOutW(dc, 100, 300, u"ABA", 3);
            TextOutW(dc, 100, 500, u"BC", 2);
            TextOutW(dc, 100, 700, u"C", 1);
            TextOutW(dc, 100, 900, u"AC", 2);
        },
        [&](RECDRV_CALL& c) {
            // The last string's glyphs all at the first one's place.
            if (stack) {
                for (ULONG i = 1; i < c.pstro->cGlyphs; ++i) {
                    c.pstro->pgp[i].ptl = c.pstro->pgp[0].ptl;
                }
            }
            stack = c.pstro->cGlyphs == 1;
        });
    EXPECT_EQ(s.All("BeginFontHeader").size(), 1u);
    const std::vector<const pxl::Operator*> setFonts = s.All("SetFont");
    ASSERT_EQ(setFonts.size(), 1u) << "the same font is set once";
    const std::string name = FontNameOf(setFonts[0]);
    EXPECT_EQ(name.substr(0, 2), "BP");
    EXPECT_EQ(name.substr(10), "Arial");
    EXPECT_EQ(Attr(setFonts[0], "SymbolSet")->value.Int(), 0);
    std::vector<long long> charCodes;
    for (const pxl::Operator* op : s.All("ReadChar")) {
        charCodes.push_back(Attr(op, "CharCode")->value.Int());
    }
    EXPECT_EQ(charCodes, (std::vector<long long>{0xFFFF, 'A', 'B', 'C'}));

    const std::vector<const pxl::Operator*> texts = s.All("Text");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(Attr(texts[0], "TextData")->value.elements, (std::vector<double>{'A', 'B', 'A'}));
    EXPECT_EQ(Attr(texts[0], "TextData")->value.tag, pxl::kUInt16Array);
    ASSERT_NE(Attr(texts[0], "XSpacingData"), nullptr);
    EXPECT_GT(Attr(texts[0], "XSpacingData")->value.At(0), 40);
    EXPECT_EQ(Attr(texts[2], "XSpacingData"), nullptr) << "a single glyph has no advances";
    EXPECT_EQ(Attr(texts[2], "YSpacingData"), nullptr);
    ASSERT_NE(Attr(texts[3], "XSpacingData"), nullptr) << "zero advances are sent for a downloaded font";
    EXPECT_EQ(Attr(texts[3], "XSpacingData")->value.elements, (std::vector<double>{0, 0}));
}

// The way each kind of font takes: bitmaps by the setting, for vertical fonts that are not
// substituted and for Type 1 fonts (with the character attributes reset); nothing at all for
// raster fonts; and SetFont on every string for a font the engine gives no unique number.
TEST_F(TextOutTest, RouteByFontKind)
{
    struct Case {
        const char* name;
        BYTE trueTypeFont;
        BYTE download;
        const char16_t* face;
        FLONG setType;  // replaces the font's type bits when not 0
        bool zeroUniq;
        std::vector<std::string> ops;  // of the second string, from its NewPath to its Text
        size_t headers;
        std::string segment;  // of the header: "GT" outlines, "BR" bitmaps
    };
    const std::vector<std::string> newGlyphs = {"NewPath", "BeginChar", "ReadChar", "ReadChar",
                                                "EndChar", "SetCursor", "Text"};
    const Case cases[] = {
        {"bitmaps by the setting", 1, 2, u"Arial", 0, false, newGlyphs, 1, "BR"},
        {"vertical font not substituted", 1, 1, u"@\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", 0, false, newGlyphs, 1,
         "BR"},
        {"Type 1 font", 1, 1, u"Arial", FO_POSTSCRIPT, false, newGlyphs, 1, "BR"},
        {"raster font", 1, 1, u"Arial", FO_TYPE_RASTER, false, {}, 0, ""},
        {"font file without TrueType outlines (CFF)", 1, 1, u"Symbol", 0, false, newGlyphs, 1, "BR"},
        {"outlines", 1, 1, u"Arial", 0, false, newGlyphs, 1, "GT"},
        {"no unique number: SetFont again",
         1,
         1,
         u"Arial",
         0,
         true,
         {"NewPath", "BeginChar", "ReadChar", "ReadChar", "EndChar", "SetFont", "SetCursor", "Text"},
         1,
         "GT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        recorder = false;
        settings->nTTFont = c.trueTypeFont;
        settings->nFontDownLoad = c.download;
        const pxl::Stream s = Print(
            [&](HDC dc) {
                testkit::UseFont f(dc, testkit::Font(c.face, 80, FW_NORMAL, 0,
                                                     c.face[0] == u'@' ? SHIFTJIS_CHARSET : DEFAULT_CHARSET));
                TextOutW(dc, 100, 300, u"ab", 2);
                TextOutW(dc, 100, 500, u"cd", 2);
            },
            [&](RECDRV_CALL& call) {
                if (c.setType) {
                    call.pfo->flFontType = (call.pfo->flFontType & ~FLONG(0xF)) | c.setType;
                }
                if (c.zeroUniq) {
                    call.pfo->iUniq = 0;
                }
            });
        ASSERT_FALSE(results.empty());
        for (BOOL r : results) {
            EXPECT_TRUE(r);
        }
        EXPECT_EQ(s.All("BeginFontHeader").size(), c.headers);
        bool segment = false;
        for (const pxl::Operator* op : s.All("ReadFontHeader")) {
            segment = segment || op->data.find(c.segment) == 8 || op->data.rfind(c.segment, 0) == 0;
        }
        EXPECT_TRUE(segment || c.segment.empty()) << "a " << c.segment << " segment";
        std::vector<std::string> second;
        int newPaths = 0;
        for (const std::string& n : s.Names()) {
            newPaths += n == "NewPath";
            if (newPaths == 2 && n != "SetCharAngle" && (second.empty() || second.back() != "Text")) {
                second.push_back(n);
            }
        }
        EXPECT_EQ(second, c.ops);
        if (c.segment == "BR") {
            for (const pxl::Operator* op : s.All("SetCharAngle")) {
                EXPECT_EQ(Attr(op, "CharAngle")->value.Int(), 0);
            }
            EXPECT_TRUE(s.All("SetCharBoldValue").empty());
        }
        if (c.headers == 0) {
            EXPECT_TRUE(s.All("Text").empty());
            EXPECT_TRUE(s.All("NewPath").empty());
        }
    }
}

// Japanese text in a substituted Japanese font is sent as code page 932 codes, double-byte; the
// same family with a character outside the resident fonts' repertoire is downloaded instead.
TEST_F(TextOutTest, JapaneseTextByTheRepertoire)
{
    const char16_t* gothic = u"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF";
    const pxl::Stream s = Print([&](HDC dc) {
        Text(dc, testkit::Font(gothic, 80, FW_NORMAL, 0, SHIFTJIS_CHARSET),
             u"\x65E5\x672C"
             u"A");
        Text(dc, testkit::Font(gothic, 80, FW_NORMAL, 0, SHIFTJIS_CHARSET),
             u"\xFF71\xFF72"
             u"A",
             100, 600);
        Text(dc, testkit::Font(gothic, 80, FW_NORMAL, 0, SHIFTJIS_CHARSET), u"\x65E5\x00E9", 100, 900);
    });
    const std::vector<const pxl::Operator*> texts = s.All("Text");
    ASSERT_EQ(texts.size(), 3u);
    const std::vector<const pxl::Operator*> setFonts = s.All("SetFont");
    ASSERT_GE(setFonts.size(), 2u);
    EXPECT_EQ(FontNameOf(setFonts[0]).substr(0, 2) == "BP", false) << FontNameOf(setFonts[0]);
    EXPECT_EQ(Attr(setFonts[0], "SymbolSet")->value.Int(), 619);
    // Kanji: one 16-bit code each (lead byte x 256 + trail byte); a Latin letter its byte.
    EXPECT_EQ(Attr(texts[0], "TextData")->value.elements, (std::vector<double>{0x93FA, 0x967B, 'A'}));
    // Half-width katakana and ASCII only: the code page 932 bytes.
    EXPECT_EQ(Attr(texts[1], "TextData")->value.bytes, "\xB1\xB2"
                                                       "A");
    // U+00E9 is outside the repertoire: downloaded.
    EXPECT_EQ(FontNameOf(setFonts.back()).substr(0, 2), "BP");
    EXPECT_EQ(s.All("BeginFontHeader").size(), 1u);
}

// When the engine says the glyphs are laid out by their own advances (no bearings, advance equal
// to the bitmap), each glyph's advance is turned along the angle, the last glyph's included, with
// the signs of the direction on the page.
TEST_F(TextOutTest, OwnAdvancesAlongTheAngle)
{
    settings->nTTFont = 1;
    for (const int escapement : {0, 900, 1800, 2700}) {
        SCOPED_TRACE(escapement);
        positions.clear();
        const pxl::Stream s = Print(
            [&](HDC dc) { Text(dc, testkit::Font(u"Courier New", 80, FW_NORMAL, escapement), u"abc", 1000, 1000); },
            [](RECDRV_CALL& c) {
                c.pstro->flAccel |= SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;
            });
        ASSERT_EQ(positions.size(), 1u);
        ASSERT_EQ(positions[0].size(), 3u);
        const pxl::Operator* text = s.All("Text").empty() ? nullptr : s.All("Text")[0];
        ASSERT_NE(text, nullptr);
        const pxl::Attribute* dx = Attr(text, "XSpacingData");
        const pxl::Attribute* dy = Attr(text, "YSpacingData");
        std::vector<double> x(3), y(3);
        for (size_t i = 0; i < 2; ++i) {
            x[i] = positions[0][i + 1].x - positions[0][i].x;
            y[i] = positions[0][i + 1].y - positions[0][i].y;
        }
        // Courier: every advance the same.
        x[2] = x[1];
        y[2] = y[1];
        // The advance is the engine's in whole pixels (its fraction dropped): within a pixel of the step.
        const std::vector<double> gotX = dx ? dx->value.elements : std::vector<double>(3, 0.0);
        const std::vector<double> gotY = dy ? dy->value.elements : std::vector<double>(3, 0.0);
        ASSERT_EQ(gotX.size(), 3u);
        ASSERT_EQ(gotY.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(gotX[i], x[i], 1) << i;
            EXPECT_NEAR(gotY[i], y[i], 1) << i;
            EXPECT_EQ(gotX[i] == 0, x[i] == 0) << i;
            EXPECT_EQ(gotY[i] == 0, y[i] == 0) << i;
        }
        EXPECT_GT(std::abs(x[0]) + std::abs(y[0]), 40);
    }
}

// Glyph-index text after character text in the same downloaded font: the device never holds two
// fonts of one name (the first is removed before the name is defined again).
TEST_F(TextOutTest, NoFontNameIsDefinedTwice)
{
    settings->nTTFont = 1;
    const pxl::Stream s = Print([](HDC dc) {
        testkit::UseFont f(dc, testkit::Font(u"Arial", 80));
        TextOutW(dc, 100, 300, u"ab", 2);
        WORD glyphs[2] = {};
        ASSERT_EQ(GetGlyphIndicesW(dc, u"ab", 2, glyphs, 0), 2u);
        ExtTextOutW(dc, 100, 500, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 2, nullptr);
        TextOutW(dc, 100, 700, u"ab", 2);
    });
    std::vector<std::string> defined;
    for (const pxl::Operator& op : s.ops) {
        const std::string name = FontNameOf(&op);
        if (op.Name() == "BeginFontHeader") {
            for (const std::string& d : defined) {
                EXPECT_NE(d, name) << "defined again without RemoveFont";
            }
            defined.push_back(name);
        } else if (op.Name() == "RemoveFont") {
            std::erase(defined, name);
        }
    }
    EXPECT_GE(s.All("BeginFontHeader").size(), 2u) << "glyph-index text needs a font of its own";
}

// The vertical form of a substituted Japanese family: the resident font's name behind an "@", so
// SetFont is written for every string (its name never equals the table's).
TEST_F(TextOutTest, VerticalResidentFontIsSetEveryTime)
{
    const char16_t* gothic = u"@\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF";
    const pxl::Stream s = Print([&](HDC dc) {
        testkit::UseFont f(dc, testkit::Font(gothic, 80, FW_NORMAL, 0, SHIFTJIS_CHARSET));
        TextOutW(dc, 300, 300, u"\x65E5", 1);
        TextOutW(dc, 300, 600, u"\x672C", 1);
    });
    const std::vector<const pxl::Operator*> setFonts = s.All("SetFont");
    ASSERT_EQ(setFonts.size(), 2u);
    const std::string entryName(pdev->pDevFonts[112].szXLName, 16);
    EXPECT_EQ(FontNameOf(setFonts[0]), "@" + entryName.substr(0, 15));
    EXPECT_EQ(FontNameOf(setFonts[1]), FontNameOf(setFonts[0]));
    EXPECT_TRUE(s.All("BeginFontHeader").empty());
}

}  // namespace
