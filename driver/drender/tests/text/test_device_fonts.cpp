// The device-font table that a PDEV builds from the resident-font resources of ZUNTAR_F, and the
// font queries of the DDI table: checked against the sample model's font library (the metrics of
// driver/rindfnt/fonts/xlfonts.txt) and, for the queries that need a realised font, against fonts
// that the platform realises for the recording test driver.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drender/ddi/ddi_entry.h"
#include "drender/tests/render_model_kit.h"
#include "drender/text/device_fonts.h"
#include "drender/text/font_queries.h"
#include "testkit/recdrv.h"
#include "winplat/spooler.h"

namespace {

constexpr char16_t kPrinter[] = u"Sample printer";

std::u16string IfiName(const IFIMETRICS* ifi, PTRDIFF offset)
{
    std::u16string name;
    const auto* base = reinterpret_cast<const BYTE*>(ifi);
    for (ULONG at = static_cast<ULONG>(offset); at + 2 <= ifi->cjThis; at += 2) {
        char16_t c;
        std::memcpy(&c, base + at, 2);
        if (c == 0) {
            break;
        }
        name.push_back(c);
    }
    return name;
}

// A PDEV of the sample printer, enabled by the rendering core itself (so the font library is mapped).
class DeviceFontTable : public rendertest::RenderModelTest {
protected:
    void SetUp() override
    {
        RenderModelTest::SetUp();
        LoadModel({}, true);
        ASSERT_FALSE(testkit::MakeSamplePrinter(kPrinter).empty());
        printer = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer, nullptr);
        std::vector<BYTE> gdi(sizeof(GDIINFO));
        DEVINFO dev{};
        std::u16string name = kPrinter;
        dhpdev = DrvEnablePDEV(nullptr, name.data(), 0, nullptr, static_cast<ULONG>(gdi.size()),
                               reinterpret_cast<ULONG*>(gdi.data()), sizeof dev, &dev, nullptr, name.data(), printer);
        ASSERT_NE(dhpdev, nullptr) << GetLastError();
        pdev = reinterpret_cast<PDEV*>(dhpdev);
        reportedFonts = dev.cFonts;
    }
    void TearDown() override
    {
        if (dhpdev) {
            DrvDisablePDEV(dhpdev);
        }
        if (printer) {
            ClosePrinter(printer);
        }
        RenderModelTest::TearDown();
    }

    // Runs `use` with the FONTOBJ that the platform realises for `face` at an em height of `em`
    // pixels, while it is alive (inside the recording driver's DrvTextOut).
    void WithRealisedFont(const char16_t* face, int em, const std::function<void(FONTOBJ*)>& use)
    {
        testkit::RecordingDriver driver;
        ASSERT_TRUE(driver.Loaded());
        if (!recorder) {
            ASSERT_FALSE(testkit::MakeRecordingPrinter(u"Recorder").empty());
            recorder = true;
        }
        int calls = 0;
        driver.SetHook([&](RECDRV_CALL& call) {
            if (call.index == INDEX_DrvTextOut && calls++ == 0) {
                use(call.pfo);
            }
        });
        HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Fonts", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &di), 0);
        EXPECT_GT(StartPage(dc), 0);
        HFONT font = CreateFontW(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        EXPECT_TRUE(TextOutW(dc, 0, 0, u"A", 1));
        SelectObject(dc, old);
        DeleteObject(font);
        EndPage(dc);
        EndDoc(dc);
        DeleteDC(dc);
        EXPECT_EQ(calls, 1) << "the text reached the driver";
    }

    HANDLE printer = nullptr;
    DHPDEV dhpdev = nullptr;
    PDEV* pdev = nullptr;
    ULONG reportedFonts = 0xFFFF;
    bool recorder = false;  // the recording printer is made
};

// Each entry comes from resource id index + 1: the names, symbol sets, emulation flags, width
// tables, glyph sets and metrics fix-ups of the faces listed in the font library.
TEST_F(DeviceFontTable, EntriesFromTheFontResources)
{
    struct Case {
        DWORD index;
        const char16_t* family;
        const char* xlName;
        WORD symbolSet;
        BYTE simBold, simItalic;
        WORD cbWidths;  // (chLastChar - chFirstChar + 2) x 2; 0 for fixed pitch
        bool glyphSet;
        ULONG flInfo;
        BYTE weight;  // panose bWeight: usWinWeight / 100 + 1
        BYTE serif;   // panose bSerifStyle: 11 for a swiss face
        BYTE proportion;
    };
    const Case cases[] = {
        {0, u"ITC AvantGarde Book", "ITCAvantGard  Bk", 629, 0, 0, 450, true, 0x82038, 5, 11, 0},
        {5, u"Albertus Extra", "Albertus      Xb", 629, 1, 0, 450, true, 0x82038, 8, 0, 0},
        {6, u"Albertus Extra", "Albertus      Xb", 629, 0, 1, 450, true, 0x82038, 8, 0, 0},
        {7, u"Albertus Extra", "Albertus      Xb", 629, 1, 1, 450, true, 0x82038, 8, 0, 0},
        {15, u"Antique Olive", "AntiqOlive    Bd", 629, 1, 1, 450, true, 0x82038, 8, 11, 0},
        {16, u"Arial", "Arial           ", 629, 0, 0, 450, true, 0x82038, 5, 11, 0},
        {17, u"Arial", "Arial         Bd", 629, 0, 0, 450, true, 0x82038, 8, 11, 0},
        {40, u"Courier", "Courier         ", 629, 0, 0, 0, true, 0x483038, 5, 0, 9},
        {63, u"Letter Gothic", "LetterGothic  It", 629, 1, 0, 0, true, 0x483038, 8, 0, 9},
        {76, u"Symbol", "Symbol          ", 621, 0, 0, 450, true, 0x82038, 5, 0, 0},
        {83, u"Symbol PS", "SymbolPS        ", 621, 1, 1, 450, true, 0x82038, 8, 0, 0},
        {84, u"Times", "Times        Rmn", 629, 0, 0, 450, true, 0x82038, 5, 0, 0},
        {100, u"Wingdings", "Wingdings       ", 18540, 0, 0, 450, true, 0x82038, 5, 0, 0},
        {106, u"ITC Zapf Chancery", "ZapfChanceryMdIt", 629, 0, 0, 450, true, 0x82038, 6, 0, 0},
        {107, u"ITC Zapf Chancery", "ZapfChanceryMdIt", 629, 1, 0, 450, true, 0x82038, 8, 0, 0},
        {108, u"ITC Zapf Dingbats", "ZapfDingbats    ", 460, 0, 0, 450, true, 0x82038, 5, 0, 0},
        {112, u"HGGothic-Bold", "HGGothicB       ", 619, 0, 0, 0, false, 0x10482038, 5, 11, 9},
        {116, u"HGPGothic-Bold", "HGPGothicB      ", 619, 0, 0, 386, false, 0x82038, 5, 11, 0},
        {127, u"HGPMincho-Light", "HGPMinchoL      ", 619, 1, 1, 386, false, 0x82038, 8, 0, 0},
    };
    EXPECT_EQ(reportedFonts, 0u) << "the engine is told of no device fonts";
    ASSERT_EQ(pdev->nDevFonts, 128u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const DEVFONTENTRY& e = pdev->pDevFonts[c.index];
        ASSERT_NE(e.pIfi, nullptr);
        EXPECT_EQ(IfiName(e.pIfi, e.pIfi->dpwszFamilyName), c.family);
        EXPECT_STREQ(e.szXLName, c.xlName);
        EXPECT_EQ(e.wSymbolSet, c.symbolSet);
        EXPECT_EQ(e.bSimBold, c.simBold);
        EXPECT_EQ(e.bSimItalic, c.simItalic);
        EXPECT_EQ(e.cbWidths, c.cbWidths);
        EXPECT_EQ(e.pWidths != nullptr, c.cbWidths != 0);
        EXPECT_EQ(e.pGlyphSet != nullptr, c.glyphSet);
        EXPECT_EQ(e.pIfi->flInfo, c.flInfo);
        EXPECT_EQ(e.pIfi->fsType, 2);
        EXPECT_NE(e.pIfi->fsSelection, 0);
        EXPECT_EQ(e.pIfi->ulPanoseCulture, 0u);
        EXPECT_EQ(e.pIfi->panose.bFamilyType, 0);
        EXPECT_EQ(e.pIfi->panose.bSerifStyle, c.serif);
        EXPECT_EQ(e.pIfi->panose.bWeight, c.weight);
        EXPECT_EQ(e.pIfi->panose.bProportion, c.proportion);
        EXPECT_EQ(e.pIfi->panose.bContrast, 0);
        EXPECT_EQ(e.pIfi->panose.bXHeight, 0);
    }
    // Symbol faces carry their names in the 0xF000 range; the copy has them masked to 0x0FFF.
    const IFIMETRICS* symbol = pdev->pDevFonts[77].pIfi;
    EXPECT_EQ(IfiName(symbol, symbol->dpwszFaceName), u"Symbol Bold");
    EXPECT_EQ(IfiName(symbol, symbol->dpwszUniqueName), u"Symbol Bold");
    EXPECT_EQ(symbol->lCharBias, 0);
}

// The widths come from the face's table: the resident Arial (entry 16) has Liberation Sans widths.
TEST_F(DeviceFontTable, CharacterWidths)
{
    struct Case {
        const char* what;
        ULONG face;
        ULONG code;
        int width;
    };
    const Case cases[] = {
        {"Arial 'A'", 17, 'A', 667},
        {"Arial '@'", 17, '@', 1015},
        {"Arial below chFirstChar: the default character (space)", 17, 10, 278},
        {"Arial above 255: fwdAveCharWidth", 17, 0x3042, 580},
        {"Courier, fixed pitch: fwdAveCharWidth", 41, 'A', 600},
        {"HGGothic-Bold, DBCS fixed pitch above 255: fwdMaxCharInc", 113, 0x8140, 1000},
        {"HGGothic-Bold below 256, no width table: fwdMaxCharInc", 113, 'A', 1000},
        {"face 0", 0, 'A', 0},
        {"face 129", 129, 'A', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XLFont_GetDeviceCharWidth(pdev, c.face, c.code), c.width) << c.what;
    }
}

// DrvQueryFont and DrvQueryFontTree hand out the entry's metrics and glyph set for faces 1..128.
TEST_F(DeviceFontTable, QueryFontAndFontTree)
{
    struct Case {
        ULONG face;
        ULONG mode;
        bool metrics;
        bool tree;
    };
    const Case cases[] = {
        {1, QFT_GLYPHSET, true, true},    {17, QFT_GLYPHSET, true, true},    {128, QFT_GLYPHSET, true, false},
        {17, QFT_KERNPAIRS, true, false}, {17, QFT_LIGATURES, true, false},  {17, 7, true, false},
        {0, QFT_GLYPHSET, false, false},  {129, QFT_GLYPHSET, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "face " << c.face << " mode " << c.mode);
        ULONG_PTR id = 99;
        PIFIMETRICS ifi = DrvQueryFont(dhpdev, 0, c.face, &id);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(ifi != nullptr, c.metrics);
        if (ifi) {
            EXPECT_EQ(ifi, pdev->pDevFonts[c.face - 1].pIfi);
        }
        id = 99;
        PVOID tree = DrvQueryFontTree(dhpdev, 0, c.face, c.mode, &id);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(tree != nullptr, c.tree);
    }
    // The glyph set of a Latin face is code page 1252's: the handles are the codes.
    auto* set = static_cast<FD_GLYPHSET*>(DrvQueryFontTree(dhpdev, 0, 17, QFT_GLYPHSET, nullptr));
    ASSERT_NE(set, nullptr);
    auto handleOf = [&](WCHAR wc) -> LONG {
        for (ULONG r = 0; r < set->cRuns; ++r) {
            const WCRUN& run = set->awcrun[r];
            if (wc >= run.wcLow && wc < run.wcLow + run.cGlyphs) {
                return static_cast<LONG>(run.phg[wc - run.wcLow]);
            }
        }
        return -1;
    };
    EXPECT_EQ(handleOf(u'A'), 0x41);
    EXPECT_EQ(handleOf(u'\u20AC'), 0x80);  // the euro sign
    EXPECT_EQ(handleOf(u'\u00E9'), 0xE9);
    EXPECT_EQ(handleOf(u'\u3042'), -1);
}

// Every query but DrvDestroyFont and DrvGetGlyphMode refuses a PDEV that fails the signature test.
TEST_F(DeviceFontTable, QueriesRefuseAForeignPdev)
{
    std::vector<BYTE> junk(sizeof(PDEV), 0);
    auto* bad = reinterpret_cast<DHPDEV>(junk.data());
    SetLastError(0);
    EXPECT_EQ(DrvQueryFont(bad, 0, 1, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(DrvQueryFontTree(bad, 0, 1, QFT_GLYPHSET, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    FONTOBJ fo{};
    fo.iFace = 1;
    EXPECT_EQ(DrvQueryFontData(bad, &fo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(DrvQueryTrueTypeOutline(bad, &fo, 0, FALSE, nullptr, 0, nullptr), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DrvQueryTrueTypeOutline(dhpdev, &fo, 0, FALSE, nullptr, 0, nullptr), 0);
    DrvDestroyFont(&fo);  // no download record on the font: nothing happens
    EXPECT_EQ(fo.pvConsumer, nullptr);
}

// The glyph mode by font type, simulation and Type 1 technology, for fonts the engine does not
// know (no metrics: charset 0, weight 0, size 0).
TEST(GlyphMode, ByFontType)
{
    struct Case {
        const char* what;
        FLONG fl;
        ULONG_PTR ttUniq;
        ULONG mode;
    };
    const Case cases[] = {
        {"DBCS font of another charset", FO_DBCS_FONT | FO_TYPE_TRUETYPE, 1, FO_GLYPHBITS},
        {"raster", FO_TYPE_RASTER, 0, FO_PATHOBJ},
        {"TrueType", FO_TYPE_TRUETYPE, 1, FO_HGLYPHS},
        {"TrueType, simulated bold of weight 0", FO_TYPE_TRUETYPE | FO_SIM_BOLD, 1, FO_HGLYPHS},
        {"device", FO_TYPE_DEVICE, 0, FO_HGLYPHS},
        {"OpenType", FO_TYPE_OPENTYPE, 0, FO_HGLYPHS},
        {"vector font without a TrueType face", 0, 0, FO_PATHOBJ},
        {"other font with a TrueType face", 0, 7, FO_HGLYPHS},
        {"Type 1, simulated bold below weight 5", FO_POSTSCRIPT | FO_SIM_BOLD, 0, FO_PATHOBJ},
        {"Type 1", FO_POSTSCRIPT, 0, FO_HGLYPHS},
    };
    for (const Case& c : cases) {
        FONTOBJ fo{};
        fo.flFontType = c.fl;
        fo.iTTUniq = c.ttUniq;
        EXPECT_EQ(DrvGetGlyphMode(nullptr, &fo), c.mode) << c.what;
    }
}

// The glyph mode of realised fonts: the size of a Type 1 font in points at the PDEV's 600 dpi and
// the face's weight (Liberation Sans, the platform's face for "Arial", has panose weight 6).
TEST_F(DeviceFontTable, GlyphModeOfRealisedFonts)
{
    ASSERT_EQ(PdevSettings(pdev).nResoV, 600);
    struct Case {
        const char* what;
        int em;       // pixels
        FLONG flags;  // in place of FO_TYPE_TRUETYPE
        int points;
        ULONG mode;
        bool type1Metrics = false;  // the metrics name Type 1 technology (flInfo bit 31)
    };
    const Case cases[] = {
        {"TrueType", 50, FO_TYPE_TRUETYPE, 6, FO_HGLYPHS},
        {"TrueType, simulated bold of weight 6", 50, FO_TYPE_TRUETYPE | FO_SIM_BOLD, 6, FO_HGLYPHS},
        {"TrueType of 100 points", 833, FO_TYPE_TRUETYPE, 100, FO_HGLYPHS},
        {"Type 1 of 100 points", 833, FO_POSTSCRIPT, 100, FO_PATHOBJ},
        {"Type 1 of 99 points", 825, FO_POSTSCRIPT, 99, FO_HGLYPHS},
        {"Type 1 of 99 points, simulated bold of weight 6", 825, FO_POSTSCRIPT | FO_SIM_BOLD, 99, FO_HGLYPHS},
        {"Type 1 by its metrics, 100 points", 833, 0, 100, FO_PATHOBJ, true},
        {"neither TrueType nor Type 1, with a TrueType face", 833, 0, 100, FO_HGLYPHS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithRealisedFont(u"Arial", c.em, [&](FONTOBJ* pfo) {
            ASSERT_NE(FONTOBJ_pifi(pfo), nullptr);
            EXPECT_EQ(FONTOBJ_pifi(pfo)->panose.bWeight, 6);
            IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
            const FLONG saved = pfo->flFontType;
            const ULONG savedInfo = ifi->flInfo;
            pfo->flFontType = (saved & ~FO_TYPE_TRUETYPE) | c.flags;
            ifi->flInfo = c.type1Metrics ? (savedInfo | FM_INFO_TECH_TYPE1) : (savedInfo & ~FM_INFO_TECH_TYPE1);
            EXPECT_EQ(XLFont_GetFontPointSize(pdev, pfo), c.points);
            EXPECT_EQ(DrvGetGlyphMode(dhpdev, pfo), c.mode);
            pfo->flFontType = saved;
            ifi->flInfo = savedInfo;
        });
    }
}

// DrvQueryFontData for a realised font of one of the device's families. Its transform at an em of
// 64 pixels maps a 2,048-unit em to 64 pixels, so a device-font unit becomes half a 28.4 unit; the
// entry used is iFace - 1 (the platform's iFace is 1: ITC AvantGarde Book, box 1019 / -260).
TEST_F(DeviceFontTable, QueryFontDataOfARealisedFont)
{
    WithRealisedFont(u"Arial", 64, [&](FONTOBJ* pfo) {
        ASSERT_EQ(pfo->iFace, 1u);
        ASSERT_EQ(IfiName(FONTOBJ_pifi(pfo), FONTOBJ_pifi(pfo)->dpwszFamilyName), u"Arial");

        GLYPHDATA gd{};
        gd.rclInk = RECTL{1, 2, 3, 4};
        EXPECT_EQ(DrvQueryFontData(dhpdev, pfo, QFD_GLYPHANDBITMAP, 'A', &gd, nullptr, 0), 0);
        EXPECT_EQ(gd.hg, HGLYPH('A'));
        EXPECT_EQ(gd.fxA, 0);
        EXPECT_EQ(gd.fxD, 368);  // width 740 -> 370 in 28.4, rounded to 368
        EXPECT_EQ(gd.fxAB, 368);
        EXPECT_EQ(gd.fxInkTop, 512);      // 1019 -> 510 -> 512
        EXPECT_EQ(gd.fxInkBottom, -128);  // -260 -> -130 -> -128
        EXPECT_EQ(gd.ptqD.x.u.HighPart, 368);
        EXPECT_EQ(gd.ptqD.x.u.LowPart, 0u);
        EXPECT_EQ(gd.ptqD.y.u.HighPart, 0);
        EXPECT_EQ(gd.rclInk.right, 3) << "members not named are not written";

        FD_DEVICEMETRICS m{};
        m.lNonLinearIntLeading = 77;
        m.cyMax = 55;
        EXPECT_EQ(DrvQueryFontData(dhpdev, pfo, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), 124);
        EXPECT_EQ(m.flRealizedType, 0u);
        EXPECT_FLOAT_EQ(m.pteBase.x, 1.0f);
        EXPECT_FLOAT_EQ(m.pteBase.y, 0.0f);
        EXPECT_FLOAT_EQ(m.pteSide.x, 0.0f);
        EXPECT_FLOAT_EQ(std::abs(m.pteSide.y), 1.0f);
        // 31 pixels, 3 points: leading class 2 (swiss), (2 x 600 / 72) x 16 - (279 x 31 / 1000) x 16.
        EXPECT_EQ(m.lNonLinearExtLeading, 128);
        EXPECT_EQ(m.lNonLinearIntLeading, 77) << "not written for a proportional Latin face";
        EXPECT_EQ(m.cxMax, 37u);  // 1194 / 32
        EXPECT_EQ(m.lD, 0);
        EXPECT_EQ(m.fxMaxAscender, 512);
        EXPECT_EQ(m.fxMaxDescender, 128);
        EXPECT_EQ(m.ptlUnderline1.x, 0);
        EXPECT_EQ(std::abs(m.ptlUnderline1.y), 3);   // 106 / 32
        EXPECT_EQ(std::abs(m.ptlStrikeOut.y), 10);   // 328 / 32
        EXPECT_EQ(std::abs(m.ptlULThickness.y), 2);  // 58 / 32
        EXPECT_EQ(m.ptlULThickness.y, m.ptlSOThickness.y);
        EXPECT_EQ(m.ptlUnderline1.y<0, m.ptlStrikeOut.y> 0) << "underline and strikeout on opposite sides";
        EXPECT_EQ(m.cyMax, 55u);

        EXPECT_EQ(DrvQueryFontData(dhpdev, pfo, QFD_GLYPHANDOUTLINE, 'A', &gd, nullptr, 0), -1);
        EXPECT_EQ(DrvQueryFontData(dhpdev, pfo, 9, 'A', &gd, nullptr, 0), -1);
        const ULONG face = pfo->iFace;
        pfo->iFace = 129;
        EXPECT_EQ(DrvQueryFontData(dhpdev, pfo, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), -1);
        pfo->iFace = face;
    });
    // A family the device does not have is no device font.
    WithRealisedFont(u"Courier New", 64, [&](FONTOBJ* pfo) {
        FD_DEVICEMETRICS m{};
        EXPECT_EQ(DrvQueryFontData(dhpdev, pfo, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), -1);
    });
}

// A type-260 glyph-set resource becomes a glyph set whose runs point at their own handles.
TEST(GlyphSetResource, CopiedWithRunsPointingAtTheirHandles)
{
    // Two runs: 0x3042.. (3 glyphs) and 0xFF61.. (2 glyphs), then the five handles.
    std::vector<BYTE> res;
    auto put32 = [&](ULONG v) {
        for (int i = 0; i < 4; ++i) {
            res.push_back(static_cast<BYTE>(v >> (8 * i)));
        }
    };
    auto put16 = [&](WORD v) {
        res.push_back(static_cast<BYTE>(v));
        res.push_back(static_cast<BYTE>(v >> 8));
    };
    put32(16 + 32 + 20);                                    // cjThis
    put32(0);                                               // flAccel
    put32(5);                                               // cGlyphsSupported
    put32(2);                                               // cRuns
    put16(0x3042), put16(3), put32(0), put32(0), put32(0);  // a run: 16 bytes
    put16(0xFF61), put16(2), put32(0), put32(0), put32(0);
    for (ULONG h : {0x82A0u, 0x82A1u, 0x82A2u, 0xA1u, 0xA2u}) {
        put32(h);
    }
    FD_GLYPHSET* set = CopyGlyphSetResource(res.data(), static_cast<ULONG>(res.size()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flAccel, 1u);
    EXPECT_EQ(set->cRuns, 2u);
    EXPECT_EQ(set->cGlyphsSupported, 5u);
    EXPECT_EQ(set->awcrun[0].wcLow, 0x3042);
    EXPECT_EQ(set->awcrun[0].phg[2], 0x82A2u);
    EXPECT_EQ(set->awcrun[1].wcLow, 0xFF61);
    EXPECT_EQ(set->awcrun[1].phg[0], 0xA1u);
    EXPECT_EQ(set->awcrun[1].phg[1], 0xA2u);
    GlobalFree(set);

    struct Bad {
        const char* what;
        size_t keep;
    };
    const Bad bad[] = {
        {"cut in the last handle", res.size() - 1},
        {"cut in the runs", 40},
        {"only part of the header", 12},
        {"nothing", 0},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(CopyGlyphSetResource(res.data(), static_cast<ULONG>(b.keep)), nullptr) << b.what;
    }
    std::vector<BYTE> manyRuns = res;
    manyRuns[12] = 0xFF;  // cRuns far beyond the data
    EXPECT_EQ(CopyGlyphSetResource(manyRuns.data(), static_cast<ULONG>(manyRuns.size())), nullptr);
}

TEST(IntHypot, RoundsTheLengthUp)
{
    struct Case {
        LONG a, b, length;
    };
    const Case cases[] = {
        {0, -7, 7},
        {640, 0, 640},
        {3, 4, 5},
        {-3, -4, 5},
        {1, 1, 2},
        {2, 3, 4},
        {1000, 1, 1001},
        {46341, 46341, 65537},
        {INT_MIN, 0, INT_MAX},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntHypot(c.a, c.b), c.length) << c.a << ", " << c.b;
    }
}

}  // namespace
