// Device fonts of a printer driver: the faces a printer DC asks its driver for (DrvQueryFont,
// DrvQueryFontTree), the font mapper choosing them, their metrics and advances from
// DrvQueryFontData, their enumeration, and text in them reaching DrvTextOut with a device FONTOBJ.
// The recording driver's two device fonts are described in testkit/recdrv.h.
#include <cstring>
#include <string>
#include <vector>

#include "ddi/tests/ddi_test.h"

using namespace ddi_test;

namespace {

constexpr int kEm = 50;  // pixels: 1000 font units are 50 pixels, 20 units a pixel

// The log lines of the font calls and the text, a run of equal lines kept once, with the number
// of the (one) PDEV written as "#".
std::vector<std::string> FontCalls(const testkit::RecordingDriver& driver)
{
    static const char* const kPrefixes[] = {"DrvQueryFont", "DrvGetGlyphMode", "DrvTextOut", "DrvDestroyFont"};
    const std::vector<std::string> enabled = driver.Log("DrvEnablePDEV ");
    if (enabled.size() != 1) {
        return {"PDEVs: " + std::to_string(enabled.size())};
    }
    const std::string serial = enabled[0].substr(14, enabled[0].find(' ', 14) - 14);
    std::vector<std::string> out;
    for (std::string l : driver.Log()) {
        for (const char* p : kPrefixes) {
            if (l.rfind(p, 0) != 0) {
                continue;
            }
            const size_t at = l.find(' ');
            if (at != std::string::npos && l.compare(at + 1, serial.size(), serial) == 0 &&
                (l.size() == at + 1 + serial.size() || l[at + 1 + serial.size()] == ' ')) {
                l.replace(at + 1, serial.size(), "#");
            }
            if (out.empty() || out.back() != l) {
                out.push_back(l);
            }
        }
    }
    return out;
}

HFONT MakeFont(const char16_t* face, int height = -kEm, BYTE outPrecision = OUT_DEFAULT_PRECIS)
{
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, outPrecision, 0, 0, 0, face);
}

std::u16string FamilyOf(FONTOBJ* pfo)
{
    IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    if (!ifi) {
        return {};
    }
    return std::u16string(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName));
}

// What DrvTextOut received.
struct TextSeen {
    int calls = 0;
    FLONG type = 0;
    ULONG iFace = 0;
    std::u16string family;
    bool fontFile = false;
    std::vector<HGLYPH> glyphs;
    std::vector<LONG> x;
    ULONG glyphAdvance = 0;  // FONTOBJ_cGetGlyphs's fxD of the first glyph
};

class DeviceFonts : public PrinterTest {
protected:
    // Prints `text` at (10, 100) in `font` on a page and records what DrvTextOut received.
    TextSeen Print(HFONT font, const std::u16string& text)
    {
        TextSeen seen;
        driver.SetHook([&](RECDRV_CALL& c) {
            if (c.index != INDEX_DrvTextOut) {
                return;
            }
            ++seen.calls;
            seen.type = c.pfo->flFontType;
            seen.iFace = c.pfo->iFace;
            seen.family = FamilyOf(c.pfo);
            ULONG size = 0;
            seen.fontFile = FONTOBJ_pvTrueTypeFontFile(c.pfo, &size) != nullptr;
            for (ULONG i = 0; i < c.pstro->cGlyphs; ++i) {
                seen.glyphs.push_back(c.pstro->pgp[i].hg);
                seen.x.push_back(c.pstro->pgp[i].ptl.x);
            }
            HGLYPH hg = c.pstro->pgp[0].hg;
            GLYPHDATA* gd = nullptr;
            if (FONTOBJ_cGetGlyphs(c.pfo, FO_HGLYPHS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) == 1) {
                seen.glyphAdvance = static_cast<ULONG>(gd->fxD);
            }
        });
        OnPage([&](HDC dc) {
            HGDIOBJ old = SelectObject(dc, font);
            EXPECT_TRUE(TextOutW(dc, 10, 100, text.c_str(), static_cast<int>(text.size())));
            SelectObject(dc, old);
        });
        driver.SetHook(nullptr);
        return seen;
    }
};

// Which DDI calls CreateDCW, CreateFontW and TextOutW make, by the faces the driver offers and the
// face and precision asked for: the faces are asked for once, at the first text; a chosen device
// face is measured through DrvQueryFontData (extents, then one call a glyph of its glyph set) and
// drawn with a device FONTOBJ; a device face wins over the machine's face of the same name unless
// only TrueType is asked for.
TEST_F(DeviceFonts, CallsAndTheFontChosen)
{
    struct Case {
        ULONG deviceFonts;
        const char16_t* face;
        BYTE outPrecision;
        std::vector<std::string> calls;
        FLONG type;  // FO_TYPE_DEVICE or FO_TYPE_TRUETYPE
        ULONG iFace;
        const char16_t* family;
    };
    const std::vector<std::string> queries = {"DrvQueryFont # 1", "DrvQueryFontTree # 1 3", "DrvQueryFont # 2",
                                              "DrvQueryFontTree # 2 3"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = queries;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {2, u"Rec Roman", OUT_DEFAULT_PRECIS,
         with({"DrvGetGlyphMode #", "DrvQueryFontData # 1 3", "DrvQueryFontData # 1 1", "DrvTextOut #",
               "DrvDestroyFont"}),
         FO_TYPE_DEVICE, 1, u"Rec Roman"},
        {2, u"rec roman", OUT_DEVICE_PRECIS,
         with({"DrvGetGlyphMode #", "DrvQueryFontData # 1 3", "DrvQueryFontData # 1 1", "DrvTextOut #",
               "DrvDestroyFont"}),
         FO_TYPE_DEVICE, 1, u"Rec Roman"},
        {2, u"Arial", OUT_DEFAULT_PRECIS,
         with({"DrvGetGlyphMode #", "DrvQueryFontData # 2 3", "DrvQueryFontData # 2 1", "DrvTextOut #",
               "DrvDestroyFont"}),
         FO_TYPE_DEVICE, 2, u"Arial"},
        // TrueType asked for: a device face is taken only for a name no TrueType face has (and the
        // driver is not asked for its faces when one has it).
        {2,
         u"Arial",
         OUT_TT_PRECIS,
         {"DrvGetGlyphMode #", "DrvTextOut #", "DrvDestroyFont"},
         FO_TYPE_TRUETYPE,
         1,
         u"Arial"},
        {2, u"Rec Roman", OUT_TT_PRECIS,
         with({"DrvGetGlyphMode #", "DrvQueryFontData # 1 3", "DrvQueryFontData # 1 1", "DrvTextOut #",
               "DrvDestroyFont"}),
         FO_TYPE_DEVICE, 1, u"Rec Roman"},
        {2,
         u"Arial",
         OUT_TT_ONLY_PRECIS,
         {"DrvGetGlyphMode #", "DrvTextOut #", "DrvDestroyFont"},
         FO_TYPE_TRUETYPE,
         1,
         u"Arial"},
        {2, u"Times New Roman", OUT_DEFAULT_PRECIS, with({"DrvGetGlyphMode #", "DrvTextOut #", "DrvDestroyFont"}),
         FO_TYPE_TRUETYPE, 1, u"Times New Roman"},
        // One face offered: "Arial" is the machine's again.
        {1,
         u"Arial",
         OUT_DEFAULT_PRECIS,
         {"DrvQueryFont # 1", "DrvQueryFontTree # 1 3", "DrvGetGlyphMode #", "DrvTextOut #", "DrvDestroyFont"},
         FO_TYPE_TRUETYPE,
         1,
         u"Arial"},
        // None offered: the driver is never asked, and the name falls back to a machine face.
        {0,
         u"Rec Roman",
         OUT_DEFAULT_PRECIS,
         {"DrvGetGlyphMode #", "DrvTextOut #", "DrvDestroyFont"},
         FO_TYPE_TRUETYPE,
         1,
         u"Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) + " precision " +
                     std::to_string(c.outPrecision) + " faces " + std::to_string(c.deviceFonts));
        driver.Reset();
        SetOptions([&](RECDRV_OPTIONS& o) { o.deviceFonts = c.deviceFonts; });
        HFONT font = MakeFont(c.face, -kEm, c.outPrecision);
        TextSeen seen = Print(font, u"AB");
        DeleteObject(font);
        EXPECT_EQ(FontCalls(driver), c.calls);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.type & (FO_TYPE_DEVICE | FO_TYPE_TRUETYPE | FO_TYPE_RASTER), c.type);
        EXPECT_EQ(seen.iFace, c.iFace);
        EXPECT_EQ(seen.family, c.family);
        EXPECT_EQ(seen.fontFile, c.type == FO_TYPE_TRUETYPE) << "a device font has no font file";
        ExpectNoLeftovers();
    }
}

// A device font's glyphs are the handles of its driver's glyph set (code page 1252 codes for
// "Rec Roman"; the characters themselves for "Arial", which has none), placed by the advances
// DrvQueryFontData answered, and FONTOBJ_cGetGlyphs gives the same advance.
TEST_F(DeviceFonts, GlyphHandlesAndPositions)
{
    struct Case {
        const char16_t* face;
        std::u16string text;
        std::vector<HGLYPH> glyphs;
        std::vector<LONG> x;
        ULONG firstAdvance;  // 28.4
    };
    const Case cases[] = {
        // A 500 units, the euro sign (0x80) 400, B 600.
        {u"Rec Roman", u"A\u20ACB", {0x41, 0x80, 0x42}, {10, 35, 55}, 25 * 16},
        // A character outside the glyph set takes the default character's handle (the blank).
        {u"Rec Roman", u"\u4E00A", {0x20, 0x41}, {10, 30}, 20 * 16},
        {u"Arial", u"A\u20AC", {0x41, 0x20AC}, {10, 40}, 30 * 16},
    };
    SetOptions([](RECDRV_OPTIONS& o) { o.deviceFonts = 2; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)));
        HFONT font = MakeFont(c.face);
        TextSeen seen = Print(font, c.text);
        DeleteObject(font);
        EXPECT_EQ(seen.type & FO_TYPE_DEVICE, static_cast<FLONG>(FO_TYPE_DEVICE));
        EXPECT_EQ(seen.glyphs, c.glyphs);
        EXPECT_EQ(seen.x, c.x);
        EXPECT_EQ(seen.glyphAdvance, c.firstAdvance);
    }
}

// GetTextMetricsW and GetTextExtentPoint32W answer from the device font: the extents and widest
// advance of QFD_MAXEXTENTS, the average width of its IFIMETRICS and the advances of
// QFD_GLYPHANDBITMAP; an information context answers the same.
TEST_F(DeviceFonts, MetricsAndExtents)
{
    struct Case {
        const char16_t* face;
        int height;
        BYTE outPrecision;
        const char16_t* text;
        LONG ascent, descent, aveWidth, maxWidth, extentX;
        bool device, variablePitch;
    };
    const Case cases[] = {
        // 500 + 600 + 700 + 400 units at 20 units a pixel.
        {u"Rec Roman", -kEm, OUT_DEFAULT_PRECIS, u"ABCD", 40, 10, 25, 35, 110, true, true},
        // A cell height of 60: the em is 60 pixels (ascender + descender are 1000 units).
        {u"Rec Roman", 60, OUT_DEFAULT_PRECIS, u"ABCD", 48, 12, 30, 42, 132, true, true},
        {u"Rec Roman", -kEm, OUT_DEFAULT_PRECIS, u"\u4E00\u4E00", 40, 10, 25, 35, 40, true, true},
        {u"Arial", -kEm, OUT_DEFAULT_PRECIS, u"ABCD", 40, 10, 30, 30, 120, true, false},
    };
    SetOptions([](RECDRV_OPTIONS& o) { o.deviceFonts = 2; });
    for (bool infoContext : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) + " height " +
                         std::to_string(c.height) + (infoContext ? " IC" : " DC"));
            HDC dc = infoContext ? CreateICW(nullptr, u"Recorder", nullptr, nullptr) : Open();
            ASSERT_NE(dc, nullptr);
            HFONT font = MakeFont(c.face, c.height, c.outPrecision);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW tm{};
            ASSERT_TRUE(GetTextMetricsW(dc, &tm));
            EXPECT_EQ(tm.tmAscent, c.ascent);
            EXPECT_EQ(tm.tmDescent, c.descent);
            EXPECT_EQ(tm.tmHeight, c.ascent + c.descent);
            EXPECT_EQ(tm.tmInternalLeading, 0);
            EXPECT_EQ(tm.tmExternalLeading, 0);
            EXPECT_EQ(tm.tmAveCharWidth, c.aveWidth);
            EXPECT_EQ(tm.tmMaxCharWidth, c.maxWidth);
            EXPECT_EQ((tm.tmPitchAndFamily & TMPF_DEVICE) != 0, c.device);
            EXPECT_EQ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0, !c.device);
            EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, c.variablePitch);
            SIZE size{};
            const int n = static_cast<int>(std::char_traits<char16_t>::length(c.text));
            ASSERT_TRUE(GetTextExtentPoint32W(dc, c.text, n, &size));
            EXPECT_EQ(size.cx, c.extentX);
            EXPECT_EQ(size.cy, c.ascent + c.descent);
            WCHAR face[LF_FACESIZE] = {};
            EXPECT_GT(GetTextFaceW(dc, LF_FACESIZE, face), 0);
            EXPECT_EQ(std::u16string(face), std::u16string(c.face));
            EXPECT_EQ(GetOutlineTextMetricsW(dc, 0, nullptr), 0u) << "a device font has no outline metrics";
            SelectObject(dc, old);
            DeleteObject(font);
            EXPECT_TRUE(DeleteDC(dc));
        }
    }
    ExpectNoLeftovers();
}

struct Listed {
    std::u16string face;
    DWORD type;
    LONG height;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam)
{
    reinterpret_cast<std::vector<Listed>*>(lParam)->push_back({lf->lfFaceName, type, lf->lfHeight});
    return 1;
}

std::vector<Listed> Only(const std::vector<Listed>& all, const std::u16string& face)
{
    std::vector<Listed> out;
    for (const Listed& l : all) {
        if (l.face == face) {
            out.push_back(l);
        }
    }
    return out;
}

// EnumFontFamiliesExW and EnumFontFamiliesW on a printer DC list the driver's device fonts as
// DEVICE_FONTTYPE beside the machine's TrueType faces (a device "Arial" beside the TrueType one),
// with their cell height at a request of 16 pixels; other DCs and drivers without device fonts list none.
TEST_F(DeviceFonts, Enumeration)
{
    struct Case {
        ULONG deviceFonts;
        bool printerDc;
        const char16_t* face;  // "" lists every family
        BYTE charset;
        std::vector<DWORD> recRoman, arial;  // the types listed for each face
    };
    const Case cases[] = {
        {2, true, u"", DEFAULT_CHARSET, {DEVICE_FONTTYPE}, {DEVICE_FONTTYPE, TRUETYPE_FONTTYPE}},
        {2, true, u"Rec Roman", DEFAULT_CHARSET, {DEVICE_FONTTYPE}, {}},
        {2, true, u"", SHIFTJIS_CHARSET, {}, {}},
        {2, true, u"", ANSI_CHARSET, {DEVICE_FONTTYPE}, {DEVICE_FONTTYPE, TRUETYPE_FONTTYPE}},
        {0, true, u"", DEFAULT_CHARSET, {}, {TRUETYPE_FONTTYPE}},
        {2, false, u"", DEFAULT_CHARSET, {}, {TRUETYPE_FONTTYPE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("faces " + std::to_string(c.deviceFonts) + (c.printerDc ? " printer" : " memory") + " charset " +
                     std::to_string(c.charset));
        driver.Reset();
        SetOptions([&](RECDRV_OPTIONS& o) { o.deviceFonts = c.deviceFonts; });
        HDC dc = c.printerDc ? Open() : CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        LOGFONTW lf{};
        lf.lfCharSet = c.charset;
        std::memcpy(lf.lfFaceName, c.face, std::char_traits<char16_t>::length(c.face) * sizeof(WCHAR));
        std::vector<Listed> all;
        EnumFontFamiliesExW(dc, &lf, Collect, reinterpret_cast<LPARAM>(&all), 0);
        std::vector<DWORD> rec, arial;
        for (const Listed& l : Only(all, u"Rec Roman")) {
            rec.push_back(l.type);
            EXPECT_EQ(l.height, 16);
        }
        for (const Listed& l : Only(all, u"Arial")) {
            arial.push_back(l.type);
        }
        EXPECT_EQ(rec, c.recRoman);
        EXPECT_EQ(arial, c.arial);
        EXPECT_TRUE(DeleteDC(dc));
    }

    // EnumFontFamiliesW names one family: its device face.
    driver.Reset();
    SetOptions([](RECDRV_OPTIONS& o) { o.deviceFonts = 2; });
    HDC dc = Open();
    std::vector<Listed> named;
    EnumFontFamiliesW(dc, u"Rec Roman", Collect, reinterpret_cast<LPARAM>(&named));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].type, static_cast<DWORD>(DEVICE_FONTTYPE));
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNoLeftovers();
}

// A driver that offers faces but answers no metrics (DrvQueryFontData fails, or DrvQueryFont
// gives nothing): the mapper takes the machine's faces and the text is still printed.
TEST_F(DeviceFonts, FacesTheDriverCannotDescribe)
{
    for (ULONG fail : {static_cast<ULONG>(INDEX_DrvQueryFont), static_cast<ULONG>(INDEX_DrvQueryFontData)}) {
        SCOPED_TRACE("failing " + std::to_string(fail));
        driver.Reset();
        SetOptions([&](RECDRV_OPTIONS& o) {
            o.deviceFonts = 2;
            o.failIndex = fail;
        });
        HFONT font = MakeFont(u"Rec Roman");
        TextSeen seen = Print(font, u"AB");
        DeleteObject(font);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.type & FO_TYPE_TRUETYPE, static_cast<FLONG>(FO_TYPE_TRUETYPE));
        EXPECT_EQ(seen.family, u"Arial");
    }
    ExpectNoLeftovers();
}

}  // namespace
