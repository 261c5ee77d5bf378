// Text through DrvTextOut: the font (IFIMETRICS, transform, file), the string (glyph handles,
// positions, codes, code page) and glyph bitmaps and advances checked against FreeType for the
// same face and size; text of complex scripts as glyph indices of each face; EngComputeGlyphSet.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ddi/tests/ddi_test.h"
#include "testkit/pictures.h"

using namespace ddi_test;
using testkit::ReadFileBytes;

namespace {

// The em height in pixels. Passed negated to the font functions it asks for an em of this height
// rather than a cell, and the FreeType size is derived from the same constant so that both sides
// can be compared pixel by pixel.
constexpr int kEm = 40;

// IFIMETRICS stores its names as byte offsets from its own start, so the pointer is turned into a
// BYTE pointer before the offset is added. The name is copied up to its terminating zero.
std::u16string NameAt(IFIMETRICS* ifi, PTRDIFF offset)
{
    return std::u16string(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset));
}

// The font file GDI uses for a face (empty when the machine has none).
std::string FontFile(const char16_t* face, BYTE charset = ANSI_CHARSET)
{
    // A memory DC is enough here, since the question is which file the font is realised from and
    // nothing is drawn.
    HDC mem = CreateCompatibleDC(nullptr);
    HFONT f = CreateFontW(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, charset, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(mem, f);
    char path[1024] = {};
    int n = ZPlat_GdiGetFontFile(mem, path, sizeof path);
    // The font must be deselected before it can be deleted, and the path has been copied out by
    // then.
    SelectObject(mem, old);
    DeleteObject(f);
    DeleteDC(mem);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Owns a FreeType library and the first face of one file, set to the em the tests print with. If
// either cannot be opened, face() stays null, so a test has to check it before use.
class FreeType {
public:
    explicit FreeType(const std::string& file)
    {
        if (FT_Init_FreeType(&lib_) == 0 && FT_New_Face(lib_, file.c_str(), 0, &face_) == 0) {
            // The size is given in 1/64 points, so 40 * 64 is 40 points, and at 72 dpi a point is
            // exactly a pixel. A width of 0 means the same as the height.
            FT_Set_Char_Size(face_, 0, kEm * 64, 72, 72);
        }
    }
    // The face belongs to the library and goes first. Each is released only if the constructor got
    // that far.
    ~FreeType()
    {
        if (face_) {
            FT_Done_Face(face_);
        }
        if (lib_) {
            FT_Done_FreeType(lib_);
        }
    }
    FT_Face face() const { return face_; }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// One glyph of a DrvTextOut call as plain values, copied out of the driver structures so that it
// can be checked after the call is over.
struct Glyph {
    HGLYPH hg = 0;
    POINTL pos{};
    // In 28.4 fixed point, so 29 pixels are stored as 464.
    FIX advance = 0;
    POINTL origin{};
    SIZEL size{};
    std::vector<std::string> rows;  // '#' for set bits
};

// Turns a 1 bpp bitmap into text rows, so that a mismatch can be read in the test output. The
// leftmost pixel is the top bit of its byte: x = 10 is read from byte 1 with the mask 0x20. The
// pitch is a parameter because the driver's bitmaps and FreeType's may pad their rows differently.
std::vector<std::string> Rows(const BYTE* bits, int width, int height, int pitch)
{
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += (bits[y * pitch + x / 8] & (0x80 >> (x & 7))) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Everything a test looks at in one DrvTextOut call, held by value. Capture fills it during the
// call, and the checks run once the page is finished.
struct TextCall {
    std::u16string family, text;
    FWORD unitsPerEm = 0;
    BYTE charset = 0;
    FLONG fontType = 0;
    ULONG iUniq = 0;
    DWORD codePage = 0;
    FLONG accel = 0;
    std::string file;
    ULONG xformComplexity = 0;
    XFORML xform{};
    // The vector of one em straight up after the font's transform, in 28.4 device units.
    POINTL emVector{};
    std::vector<Glyph> glyphs;
    bool opaque = false;
    RECTL opaqueRect{};
    std::vector<RECTL> extras;
    // Glyphs handed out by STROBJ_bEnum, counted apart from the ones read directly through pgp.
    size_t enumerated = 0;
    size_t withGlyphData = 0;  // enumerated glyphs whose pgdf points at their bitmap
    ULONG charInc = 0;
};

// Must run inside the DrvTextOut hook, because the font and string objects it queries belong to
// that call. It reads the glyphs twice: directly through pgp together with FONTOBJ_cGetGlyphs, and
// then by enumeration as a driver would.
TextCall Capture(RECDRV_CALL& c)
{
    TextCall t;
    IFIMETRICS* ifi = FONTOBJ_pifi(c.pfo);
    t.family = NameAt(ifi, ifi->dpwszFamilyName);
    t.unitsPerEm = ifi->fwdUnitsPerEm;
    t.charset = ifi->jWinCharSet;
    t.fontType = c.pfo->flFontType;
    t.iUniq = c.pfo->iUniq;
    // The string has one code unit for each glyph, so the glyph count is also its length.
    t.text.assign(c.pstro->pwszOrg, c.pstro->cGlyphs);
    t.codePage = STROBJ_dwGetCodePage(c.pstro);
    t.accel = c.pstro->flAccel;
    t.charInc = c.pstro->ulCharInc;
    ULONG size = 0;
    // A font with no TrueType file gives a null pointer, and the file then stays empty; the box
    // font test relies on this.
    if (auto* bytes = static_cast<const char*>(FONTOBJ_pvTrueTypeFontFile(c.pfo, &size))) {
        t.file.assign(bytes, size);
    }
    XFORMOBJ* xo = FONTOBJ_pxoGetXform(c.pfo);
    t.xformComplexity = XFORMOBJ_iGetXform(xo, &t.xform);
    // Device Y grows downwards, so up is negative. With 2048 units to the em and a scale of
    // 40/2048 the result is -40 pixels, or -640 in 28.4.
    POINTL em{0, -ifi->fwdUnitsPerEm};
    XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &em, &t.emVector);
    for (ULONG i = 0; i < c.pstro->cGlyphs; ++i) {
        Glyph g;
        g.hg = c.pstro->pgp[i].hg;
        g.pos = c.pstro->pgp[i].ptl;
        PVOID pv = nullptr;
        // Glyphs are fetched one at a time and copied before the next request, so nothing here
        // depends on an earlier pointer staying valid.
        EXPECT_EQ(FONTOBJ_cGetGlyphs(c.pfo, FO_GLYPHBITS, 1, &g.hg, &pv), 1u);
        auto* gd = static_cast<GLYPHDATA*>(pv);
        g.advance = gd->fxD;
        const GLYPHBITS* gb = gd->gdf.pgb;
        g.origin = gb->ptlOrigin;
        g.size = gb->sizlBitmap;
        // Rows of a GLYPHBITS bitmap are padded to whole bytes: a glyph 29 pixels wide takes 4
        // bytes a row.
        g.rows = Rows(gb->aj, gb->sizlBitmap.cx, gb->sizlBitmap.cy, (gb->sizlBitmap.cx + 7) / 8);
        t.glyphs.push_back(g);
    }
    STROBJ_vEnumStart(c.pstro);
    ULONG n = 0;
    GLYPHPOS* gp = nullptr;
    // The last batch comes with a FALSE result but can still hold glyphs, so the loop also
    // continues when n is not zero. Setting n back to 0 at the end of the body lets the loop stop
    // when a final call delivers nothing.
    while (STROBJ_bEnum(c.pstro, &n, &gp) || n) {
        t.enumerated += n;
        for (ULONG i = 0; i < n; ++i) {
            // The tests run from left to right, so a null pgdf or pgb is never followed. In path
            // mode this count stays 0.
            t.withGlyphData += gp[i].pgdf && gp[i].pgdf->pgb && gp[i].pgdf->pgb->sizlBitmap.cx > 0 ? 1 : 0;
        }
        n = 0;
    }
    if (c.prclOpaque) {
        t.opaque = true;
        t.opaqueRect = *c.prclOpaque;
    }
    // The extra rectangles end with one whose four sides are all zero; a null pointer means there
    // are none.
    for (RECTL* e = c.prclExtra; e && (e->left || e->top || e->right || e->bottom); ++e) {
        t.extras.push_back(*e);
    }
    return t;
}

class TextTest : public PrinterTest {
protected:
    // Prints one page and returns its text calls in drawing order. The draw parameter is a plain
    // function pointer, so only lambdas without captures fit, and tests that need values back from
    // the drawing code use static variables. The hook is installed before OnPage, because the
    // calls arrive while the page is being made.
    std::vector<TextCall> Print(void (*draw)(HDC))
    {
        std::vector<TextCall> calls;
        driver.SetHook([&](RECDRV_CALL& c) {
            if (c.index == INDEX_DrvTextOut) {
                calls.push_back(Capture(c));
            }
        });
        OnPage(draw);
        return calls;
    }
};

TEST_F(TextTest, GlyphsAdvancesAndFontFileMatchFreeType)
{
    const std::string file = FontFile(u"Arial");
    ASSERT_FALSE(file.empty()) << "scripts/deps installs the fonts";
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
        // With baseline alignment the y passed to TextOutW is the glyphs' own y, so 80 can be
        // expected below without knowing the ascent.
        SetTextAlign(dc, TA_BASELINE);
        SetBkMode(dc, TRANSPARENT);
        EXPECT_TRUE(TextOutW(dc, 20, 80, u"Hg,", 3));
        // A second string in the same font, to show that the font is realised once: same iUniq,
        // one DrvGetGlyphMode and one DrvDestroyFont for both calls.
        EXPECT_TRUE(TextOutW(dc, 20, 120, u"H", 1));
    });
    ASSERT_EQ(calls.size(), 2u);
    const TextCall& t = calls[0];
    FreeType ft(file);
    ASSERT_NE(ft.face(), nullptr);
    EXPECT_EQ(t.family, u"Arial");
    EXPECT_EQ(t.unitsPerEm, ft.face()->units_per_EM);
    EXPECT_EQ(t.charset, ANSI_CHARSET);
    EXPECT_EQ(t.fontType & FO_TYPE_TRUETYPE, static_cast<FLONG>(FO_TYPE_TRUETYPE));
    EXPECT_EQ(t.text, u"Hg,");
    EXPECT_EQ(t.codePage, 1252u);
    EXPECT_EQ(t.accel & (SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT),
              static_cast<FLONG>(SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT));
    EXPECT_EQ(t.enumerated, 3u);
    // Compared inside EXPECT_TRUE, so a mismatch does not print a whole font file.
    EXPECT_TRUE(t.file == ReadFileBytes(file)) << "the font file's bytes as they are on disk";
    EXPECT_EQ(t.xformComplexity, static_cast<ULONG>(GX_SCALE));
    // The transform takes font units to pixels. For an em of 2048 units the factor is 40/2048,
    // about 0.0195.
    EXPECT_FLOAT_EQ(t.xform.eM11, float(kEm) / float(t.unitsPerEm));
    EXPECT_FLOAT_EQ(t.xform.eM22, float(kEm) / float(t.unitsPerEm));
    EXPECT_EQ(t.emVector.x, 0);
    EXPECT_EQ(t.emVector.y, -kEm * 16) << "one em up, in 28.4";
    EXPECT_EQ(t.opaque, false);
    EXPECT_EQ(calls[1].iUniq, t.iUniq) << "the same realised font";
    EXPECT_EQ(driver.Log("DrvGetGlyphMode").size(), 1u);
    EXPECT_EQ(driver.Log("DrvDestroyFont").size(), 1u);

    ASSERT_EQ(t.glyphs.size(), 3u);
    // Follows the pen from the start of the string. Every glyph must stand where the rounded
    // advances before it end.
    LONG x = 20;
    for (size_t i = 0; i < t.glyphs.size(); ++i) {
        const Glyph& g = t.glyphs[i];
        const FT_UInt index = FT_Get_Char_Index(ft.face(), t.text[i]);
        EXPECT_EQ(g.hg, index) << i;
        EXPECT_EQ(g.pos.x, x) << i;
        EXPECT_EQ(g.pos.y, 80) << i;
        FT_Fixed units = 0;
        ASSERT_EQ(FT_Get_Advance(ft.face(), index, FT_LOAD_NO_SCALE, &units), 0);
        // Each advance is rounded to a whole pixel before it is added up. Arial's H is 1479 units
        // wide: 1479 * 40 / 2048 is 28.9, so 29 pixels, or 464 in 28.4. Rounding only the sum
        // would move later glyphs.
        const LONG advance = std::lround(double(units) * kEm / ft.face()->units_per_EM);
        EXPECT_EQ(g.advance, advance * 16) << i;
        x += advance;
        // Hinting and embedded bitmaps are turned off so that FreeType renders the bare scaled
        // outline; either of them could change the pixels compared below.
        ASSERT_EQ(FT_Load_Glyph(ft.face(), index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        ASSERT_EQ(FT_Render_Glyph(ft.face()->glyph, FT_RENDER_MODE_MONO), 0);
        const FT_Bitmap& bm = ft.face()->glyph->bitmap;
        EXPECT_EQ(g.origin.x, ft.face()->glyph->bitmap_left) << i;
        // FreeType counts bitmap_top upwards from the baseline and the driver's origin counts
        // downwards, hence the sign.
        EXPECT_EQ(g.origin.y, -ft.face()->glyph->bitmap_top) << i;
        EXPECT_EQ(g.size.cx, static_cast<LONG>(bm.width)) << i;
        EXPECT_EQ(g.size.cy, static_cast<LONG>(bm.rows)) << i;
        // FreeType's own pitch is passed, since its rows may be longer than the width needs.
        EXPECT_EQ(g.rows, Rows(bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch)) << i;
    }
}

TEST_F(TextTest, OpaqueBackgroundAndUnderlineGoWithTheText)
{
    ASSERT_FALSE(FontFile(u"Arial").empty()) << "scripts/deps installs the fonts";
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -20, FW_NORMAL, 0, ANSI_CHARSET, DEFAULT_PITCH, 0, TRUE));
        // The background mode is transparent, so the opaque rectangle can come only from
        // ETO_OPAQUE.
        SetBkMode(dc, TRANSPARENT);
        RECT r{5, 5, 120, 40};
        EXPECT_TRUE(ExtTextOutW(dc, 10, 10, ETO_OPAQUE, &r, u"Lined", 5, nullptr));
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].opaque);
    EXPECT_EQ(calls[0].opaqueRect.left, 5);
    EXPECT_EQ(calls[0].opaqueRect.bottom, 40);
    ASSERT_EQ(calls[0].extras.size(), 1u) << "the underline";
    // The underline starts where the text does, at x = 10, not at the left edge of the opaque
    // rectangle, which is 5.
    EXPECT_EQ(calls[0].extras[0].left, 10);
    EXPECT_GT(calls[0].extras[0].bottom, calls[0].extras[0].top);
}

TEST_F(TextTest, DriverWithoutOpaqueRectanglesGetsTheBackgroundPaintedFirst)
{
    // Clears one capability bit and leaves the others as they are. The background then has to
    // arrive as a DrvPaint of its own before the text, and the text call itself has no opaque
    // rectangle.
    SetOptions([](RECDRV_OPTIONS& o) { o.graphicsCaps &= ~GCAPS_OPAQUERECT; });
    std::vector<TextCall> calls = Print([](HDC dc) {
        SetBkMode(dc, OPAQUE);
        EXPECT_TRUE(TextOutW(dc, 10, 10, u"Box", 3));
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].opaque);
    EXPECT_EQ(DrawingCalls(), (std::vector<std::string>{"DrvPaint 1", "DrvTextOut 1"}));
}

TEST_F(TextTest, CharactersTheFaceLacksComeInARunOfTheirOwnFace)
{
    ASSERT_FALSE(FontFile(u"Arial").empty()) << "scripts/deps installs the fonts";
    ASSERT_FALSE(FontFile(u"MS PGothic", SHIFTJIS_CHARSET).empty()) << "scripts/deps installs the fonts";
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -24, FW_NORMAL, 0, ANSI_CHARSET));
        // Two Latin letters, two hiragana and a Latin letter: Arial has no hiragana, so the string
        // is split into three calls at the changes of face.
        EXPECT_TRUE(TextOutW(dc, 10, 10, u"ab\u3042\u3044c", 5));
    });
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, u"ab");
    EXPECT_EQ(calls[0].family, u"Arial");
    EXPECT_EQ(calls[1].text, u"\u3042\u3044");
    EXPECT_EQ(calls[1].charset, SHIFTJIS_CHARSET);
    EXPECT_EQ(calls[1].codePage, 932u);
    EXPECT_EQ(calls[1].fontType & FO_DBCS_FONT, static_cast<FLONG>(FO_DBCS_FONT));
    EXPECT_EQ(calls[2].text, u"c");
    // After the Japanese run the text returns to the font realised for the first run, not to a
    // second copy of it.
    EXPECT_EQ(calls[2].iUniq, calls[0].iUniq);
    // The runs continue one another, so the first hiragana stands to the right of the b.
    EXPECT_GT(calls[1].glyphs[0].pos.x, calls[0].glyphs[1].pos.x);
}

TEST_F(TextTest, FixedMetricsBoxFontIsNotTrueType)
{
    // The switch is not tied to a DC, so it is set back right after printing, before any assertion
    // can leave the test.
    ZPlat_GdiSetFixedMetrics(TRUE);
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -20, FW_NORMAL, 0, ANSI_CHARSET));
        EXPECT_TRUE(TextOutW(dc, 0, 0, u"A ", 2));
    });
    ZPlat_GdiSetFixedMetrics(FALSE);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fontType & FO_TYPE_TRUETYPE, 0u);
    EXPECT_TRUE(calls[0].file.empty());
    ASSERT_EQ(calls[0].glyphs.size(), 2u);
    // For an em of 20 the integer division gives (20 + 1) / 2 = 10 pixels, which is 160 in 28.4.
    // The glyph itself is a solid box of 10 by 20.
    EXPECT_EQ(calls[0].glyphs[0].advance, 10 * 16) << "(em + 1) / 2 pixels";
    EXPECT_EQ(calls[0].glyphs[0].size.cx, 10);
    EXPECT_EQ(calls[0].glyphs[0].size.cy, 20);
    EXPECT_EQ(calls[0].glyphs[0].rows[0], std::string(10, '#'));
    // The space has a bitmap too, a single clear pixel, and not an empty one.
    EXPECT_EQ(calls[0].glyphs[1].rows, std::vector<std::string>{"."}) << "a blank glyph";
    // A fixed-pitch font: one advance for every glyph. Cells for bitmaps only without blanks.
    EXPECT_EQ(calls[0].charInc, 10u);
    EXPECT_EQ(calls[0].accel & SO_ZERO_BEARINGS, 0u);
    // The same font again with a string that has no blank: every bitmap now fills its cell, so the
    // flags that were withheld above are expected.
    ZPlat_GdiSetFixedMetrics(TRUE);
    calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -20, FW_NORMAL, 0, ANSI_CHARSET));
        EXPECT_TRUE(TextOutW(dc, 0, 0, u"AB", 2));
    });
    ZPlat_GdiSetFixedMetrics(FALSE);
    ASSERT_EQ(calls.size(), 1u);
    // All three flags must be set together, which is why the masked value is compared with the
    // whole mask.
    const FLONG cells = SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;
    EXPECT_EQ(calls[0].accel & cells, cells);
    EXPECT_EQ(calls[0].charInc, 10u);
}

// ETO_GLYPH_INDEX: the codes are glyph indices of the font (GetGlyphIndicesW gives them), and
// the driver gets them with SO_GLYPHINDEX_TEXTOUT as the handles and the string, with the same
// bitmaps as the characters give.
TEST_F(TextTest, GlyphIndexTextReachesTheDriverAsGlyphIndices)
{
    ASSERT_FALSE(FontFile(u"Arial").empty()) << "scripts/deps installs the fonts";
    // Static because the lambda cannot capture, and the checks after printing need the indices
    // too.
    static WORD indices[3];
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
        // A failed ASSERT here leaves only the lambda. Nothing would then be drawn, and the count
        // of calls below would stop the test.
        ASSERT_EQ(GetGlyphIndicesW(dc, u"Hg$", 3, indices, 0), 3u);
        EXPECT_TRUE(TextOutW(dc, 20, 10, u"Hg$", 3));
        // With ETO_GLYPH_INDEX the string parameter carries 16-bit glyph indices, so the WORD
        // array is passed as if it were text and its length counts glyphs.
        EXPECT_TRUE(ExtTextOutW(dc, 20, 80, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(indices), 3, nullptr));
    });
    ASSERT_EQ(calls.size(), 2u);
    const TextCall &chars = calls[0], &glyphs = calls[1];
    EXPECT_EQ(chars.accel & SO_GLYPHINDEX_TEXTOUT, 0u);
    EXPECT_EQ(glyphs.accel & SO_GLYPHINDEX_TEXTOUT, static_cast<FLONG>(SO_GLYPHINDEX_TEXTOUT));
    EXPECT_EQ(glyphs.text, std::u16string(reinterpret_cast<const char16_t*>(indices), 3));
    ASSERT_EQ(glyphs.glyphs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(glyphs.glyphs[i].hg, indices[i]);
        EXPECT_EQ(glyphs.glyphs[i].hg, chars.glyphs[i].hg) << "glyph handles are the face's glyph indices";
        EXPECT_EQ(glyphs.glyphs[i].rows, chars.glyphs[i].rows);
        // Both strings start at x = 20, so equal positions mean that equal advances were used.
        EXPECT_EQ(glyphs.glyphs[i].pos.x, chars.glyphs[i].pos.x);
    }
}

// GetGlyphIndicesW: a character the face lacks is glyph 0, or 0xFFFF when asked to mark it.
TEST_F(TextTest, GlyphIndicesOfMissingCharacters)
{
    ASSERT_FALSE(FontFile(u"Arial").empty()) << "scripts/deps installs the fonts";
    HDC mem = CreateCompatibleDC(nullptr);
    testkit::UseFont font(mem, testkit::Font(u"Arial", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
    // Filled with 1, so that the 0 expected for the missing character must have been written by
    // the call.
    WORD gi[2] = {1, 1};
    EXPECT_EQ(GetGlyphIndicesW(mem, u"A\u65E5", 2, gi, 0), 2u);
    EXPECT_NE(gi[0], 0);
    EXPECT_EQ(gi[1], 0) << "not taken from another face";
    EXPECT_EQ(GetGlyphIndicesW(mem, u"A\u65E5", 2, gi, GGI_MARK_NONEXISTING_GLYPHS), 2u);
    EXPECT_EQ(gi[1], 0xFFFF);
    // A count without a buffer to fill is an error, not a question about the size.
    EXPECT_EQ(GetGlyphIndicesW(mem, u"A", 1, nullptr, 0), GDI_ERROR);
    DeleteDC(mem);
}

// What STROBJ_bEnum hands out follows DrvGetGlyphMode: glyph bitmaps in pgdf for FO_GLYPHBITS,
// none for FO_PATHOBJ. A fixed-pitch font laid out with its own advances gets ulCharInc.
TEST_F(TextTest, GlyphModeAndFixedPitchAccelerators)
{
    ASSERT_FALSE(FontFile(u"Courier New").empty()) << "scripts/deps installs the fonts";
    // Used for both glyph modes. It prints the same two letters, a narrow and a wide one, in a
    // fixed-pitch and in a proportional font.
    auto draw = [](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Courier New", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
        EXPECT_TRUE(TextOutW(dc, 20, 10, u"iW", 2));
        testkit::UseFont arial(dc, testkit::Font(u"Arial", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
        EXPECT_TRUE(TextOutW(dc, 20, 80, u"iW", 2));
    };
    std::vector<TextCall> calls = Print(draw);
    ASSERT_EQ(calls.size(), 2u);
    // The shift turns 28.4 into whole pixels. The i and the W must both equal the common
    // increment, while Arial reports 0 because its advances differ.
    EXPECT_EQ(calls[0].charInc, static_cast<ULONG>(calls[0].glyphs[0].advance >> 4));
    EXPECT_EQ(calls[0].charInc, static_cast<ULONG>(calls[0].glyphs[1].advance >> 4));
    EXPECT_GT(calls[0].charInc, 0u);
    EXPECT_EQ(calls[1].charInc, 0u) << "proportional";
    EXPECT_EQ(calls[0].withGlyphData, 2u);

    std::vector<TextCall> paths;
    // Print would install its own hook, so this one is set by hand. Writing c.result answers
    // DrvGetGlyphMode in the driver's place and asks for outlines instead of bitmaps.
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvGetGlyphMode) {
            c.result = FO_PATHOBJ;
        } else if (c.index == INDEX_DrvTextOut) {
            paths.push_back(Capture(c));
        }
    });
    OnPage(draw);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].enumerated, 2u);
    // The enumeration still delivers both glyphs, but without bitmaps. Capture's direct requests
    // to FONTOBJ_cGetGlyphs ask for bits themselves and do not depend on the mode.
    EXPECT_EQ(paths[0].withGlyphData, 0u);
}

// A device twice as fine across as down (200 x 100 dpi): each direction keeps its own
// resolution. The em is 40 Y pixels and glyphs keep their shape on paper, so Arial's "H"
// (1479/2048 em) advances 29 pixels on a square device and 58 on this one; metric mapping modes
// scale X and Y apart.
TEST_F(TextTest, DeviceWithDifferentXAndYResolutions)
{
    ASSERT_FALSE(FontFile(u"Arial").empty()) << "scripts/deps installs the fonts";
    struct Seen {
        int logX = 0, logY = 0;
        SIZE extent{};
        TEXTMETRICW tm{};
        POINT inch{100, -100};
    };
    // Static because draw has no captures; each run of draw overwrites it.
    static Seen seen;
    auto draw = [](HDC dc) {
        seen.logX = GetDeviceCaps(dc, LOGPIXELSX);
        seen.logY = GetDeviceCaps(dc, LOGPIXELSY);
        testkit::UseFont font(dc, testkit::Font(u"Arial", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
        SetBkMode(dc, TRANSPARENT);
        EXPECT_TRUE(GetTextExtentPoint32W(dc, u"HH", 2, &seen.extent));
        EXPECT_TRUE(GetTextMetricsW(dc, &seen.tm));
        EXPECT_TRUE(TextOutW(dc, 10, 10, u"HH", 2));
        // Set only after the text has been measured and drawn, so those sizes are in pixels. One
        // unit is now 0.01 inch with Y pointing up, so (100, -100) is an inch to the right and an
        // inch down.
        SetMapMode(dc, MM_LOENGLISH);
        // LPtoDP converts in place, so the second run has to start from the logical point again.
        seen.inch = POINT{100, -100};
        EXPECT_TRUE(LPtoDP(dc, &seen.inch, 1));
    };
    std::vector<TextCall> square = Print(draw);
    // A copy, taken before the second run overwrites the shared structure. The reference w below
    // reads the values of that second run.
    const Seen sq = seen;
    SetOptions([](RECDRV_OPTIONS& o) {
        o.dpi = 200;
        o.dpiY = 100;
    });
    std::vector<TextCall> wide = Print(draw);
    const Seen& w = seen;

    EXPECT_EQ(sq.logX, 100);
    EXPECT_EQ(w.logX, 200);
    EXPECT_EQ(w.logY, 100);
    // Two advances of 29 pixels each. On the wide device each is 58, which makes 116.
    EXPECT_EQ(sq.extent.cx, 58);
    EXPECT_EQ(w.extent.cx, 116);
    EXPECT_EQ(w.extent.cy, sq.extent.cy) << "heights are Y pixels on both";
    EXPECT_EQ(w.tm.tmHeight, sq.tm.tmHeight);
    EXPECT_EQ(w.tm.tmDigitizedAspectX, 200);
    EXPECT_EQ(w.tm.tmDigitizedAspectY, 100);
    // The average is rounded to a whole pixel on each device, so doubling the rounded value can be
    // off by one.
    EXPECT_NEAR(w.tm.tmAveCharWidth, 2 * sq.tm.tmAveCharWidth, 1);
    EXPECT_EQ(sq.inch.x, 100);
    EXPECT_EQ(w.inch.x, 200) << "one inch across";
    EXPECT_EQ(w.inch.y, 100) << "one inch down";

    ASSERT_EQ(square.size(), 1u);
    ASSERT_EQ(wide.size(), 1u);
    ASSERT_EQ(wide[0].glyphs.size(), 2u);
    EXPECT_EQ(square[0].glyphs[1].pos.x, 10 + 29);
    EXPECT_EQ(wide[0].glyphs[1].pos.x, 10 + 58);
    EXPECT_EQ(wide[0].glyphs[0].advance, 58 * 16);
    EXPECT_FLOAT_EQ(wide[0].xform.eM11, 2 * wide[0].xform.eM22) << "the font's transform carries the stretch";
    // The glyph bitmap is twice as wide (give or take the pixel its edges fall into) and as high.
    const Glyph &sh = square[0].glyphs[0], &wh = wide[0].glyphs[0];
    EXPECT_NEAR(wh.size.cx, 2 * sh.size.cx, 2);
    EXPECT_EQ(wh.size.cy, sh.size.cy);
}

// A face of a TrueType collection: the driver gets the whole collection file ("ttcf") and the
// glyph indices of the face, which its name picks out of the collection.
TEST_F(TextTest, CollectionFaceReachesTheDriverWithTheCollectionFile)
{
    const std::string file = FontFile(u"MS UI Gothic", SHIFTJIS_CHARSET);
    ASSERT_EQ(std::filesystem::path(file).filename(), "wqy-microhei.ttc") << "scripts/deps installs the fonts";
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"MS UI Gothic", -kEm, FW_NORMAL, 0, SHIFTJIS_CHARSET));
        EXPECT_TRUE(TextOutW(dc, 20, 20, u"\u65E5i", 2));
    });
    ASSERT_EQ(calls.size(), 1u);
    const TextCall& t = calls[0];
    EXPECT_EQ(t.file.substr(0, 4), "ttcf");
    EXPECT_TRUE(t.file == ReadFileBytes(file));
    EXPECT_EQ(t.family, u"MS UI Gothic");
    EXPECT_EQ(t.charset, SHIFTJIS_CHARSET);
    // Glyph indices of the collection's proportional face (the second face is the fixed-pitch one).
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    // Both faces of the collection are opened to establish which is the proportional one; the
    // driver's glyphs are then compared with that face alone.
    for (FT_Long index : {0, 1}) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, file.c_str(), index, &face), 0);
        const bool proportional = std::string(face->family_name) == "WenQuanYi Micro Hei";
        EXPECT_EQ(proportional, index == 0) << face->family_name;
        ASSERT_EQ(t.glyphs.size(), 2u);
        if (proportional) {
            EXPECT_EQ(t.glyphs[0].hg, FT_Get_Char_Index(face, 0x65E5));
            EXPECT_EQ(t.glyphs[1].hg, FT_Get_Char_Index(face, u'i'));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// A symbol font holds its characters at U+F020..U+F0FF and takes the codes 0x20..0xFF for them:
// in Symbol "a" and U+F061 are both alpha, while U+03B1 (the Unicode alpha) is not in the font.
TEST_F(TextTest, SymbolFontTakesBiasedCodes)
{
    const std::string file = FontFile(u"Symbol", SYMBOL_CHARSET);
    ASSERT_FALSE(file.empty()) << "scripts/deps installs the fonts";
    static WORD indices[3];
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Symbol", -kEm, FW_NORMAL, 0, SYMBOL_CHARSET));
        // The first two codes must give the same glyph, and the third shows that the Unicode alpha
        // is not quietly mapped to it. The mark flag makes the missing one 0xFFFF.
        EXPECT_EQ(GetGlyphIndicesW(dc, u"a\uF061\u03B1", 3, indices, GGI_MARK_NONEXISTING_GLYPHS), 3u);
        EXPECT_TRUE(TextOutW(dc, 20, 20, u"a\uF061", 2));
        TEXTMETRICW tm{};
        EXPECT_TRUE(GetTextMetricsW(dc, &tm));
        EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    });
    FreeType ft(file);
    ASSERT_NE(ft.face(), nullptr);
    // The glyph is looked up by its name in the font, so the expected value does not rest on the
    // character mapping that the test is about.
    const FT_UInt alpha = FT_Get_Name_Index(ft.face(), "alpha");
    ASSERT_NE(alpha, 0u);
    EXPECT_EQ(indices[0], alpha);
    EXPECT_EQ(indices[1], alpha);
    EXPECT_EQ(indices[2], 0xFFFF);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].charset, SYMBOL_CHARSET);
    ASSERT_EQ(calls[0].glyphs.size(), 2u);
    EXPECT_EQ(calls[0].glyphs[0].hg, alpha);
    EXPECT_EQ(calls[0].glyphs[1].hg, alpha);
    EXPECT_EQ(calls[0].glyphs[0].rows, calls[0].glyphs[1].rows);
}

// The glyph indices of code points in a font file's first face, by FreeType.
std::vector<HGLYPH> FileGlyphs(const std::string& file, const std::u32string& chars)
{
    // Stays empty if the bytes cannot be opened as a font, so a comparison of sizes catches that.
    // A character the face lacks is returned as glyph 0. The face reads from the caller's bytes,
    // which therefore have to outlive it.
    std::vector<HGLYPH> out;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) == 0 && FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(file.data()),
                                                          static_cast<FT_Long>(file.size()), 0, &face) == 0) {
        for (char32_t c : chars) {
            out.push_back(FT_Get_Char_Index(face, c));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

// Text of complex scripts reaches the driver as Windows hands it over once it is laid out: glyph
// indices (SO_GLYPHINDEX_TEXTOUT, the indices also as the string) in visual order, a call for each
// run of one face. Latin and Hebrew come from Arial's face, the Hebrew word backwards; the Arabic
// word from the linked DejaVu Sans in its joined forms, to the left of the Hebrew (both belong to one
// right-to-left run); the emoji, one glyph, from the face fontconfig finds for it. Glyphs stand
// left to right from call to call.
TEST_F(TextTest, ComplexTextReachesTheDriverAsGlyphIndicesOfEachFace)
{
    ASSERT_FALSE(FontFile(u"Arial").empty()) << "scripts/deps installs the fonts";
    std::vector<TextCall> calls = Print([](HDC dc) {
        testkit::UseFont font(dc, testkit::Font(u"Arial", -kEm, FW_NORMAL, 0, ANSI_CHARSET));
        // The emoji is outside the 16-bit range and takes two code units, so the length passed
        // counts it twice although a single glyph is expected for it.
        const std::u16string text = u"ab \u05E9\u05DC\u05D5\u05DD \u0643\u062A\u0628 \U0001F44D";
        EXPECT_TRUE(TextOutW(dc, 10, 10, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size())));
    });
    struct Expected {
        std::u16string family;
        std::u32string chars;  // whose glyphs, in the call's font file, the call holds
    };
    // The characters are listed from left to right as they stand on the page. The Arabic word
    // appears as the final form of its last letter, the medial form of its middle one and the
    // initial form of its first. In the Hebrew entry the left space is the one between the two
    // words and the right space is the one before the emoji.
    const Expected expected[] = {
        {u"Arial", U"ab "},
        {u"DejaVu Sans", U"\uFE90\uFE98\uFEDB"},
        {u"Arial", U" \u05DD\u05D5\u05DC\u05E9 "},
        {u"Symbola", U"\U0001F44D"},
    };
    ASSERT_EQ(calls.size(), std::size(expected));
    // Starts below any position on the page and is carried across the calls, so the glyphs must
    // move strictly to the right within a run and from one run to the next.
    LONG right = -1;
    for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        const TextCall& t = calls[k];
        EXPECT_EQ(t.family, expected[k].family);
        EXPECT_EQ(t.accel & SO_GLYPHINDEX_TEXTOUT, static_cast<FLONG>(SO_GLYPHINDEX_TEXTOUT));
        // The expected glyphs are looked up in the very font bytes the call delivered, which
        // checks the file and the indices against each other.
        const std::vector<HGLYPH> want = FileGlyphs(t.file, expected[k].chars);
        ASSERT_EQ(t.glyphs.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            // Without this check a character missing from the file would be expected as glyph 0
            // and could match a missing glyph in the output.
            EXPECT_NE(want[i], 0u);
            EXPECT_EQ(t.glyphs[i].hg, want[i]);
            EXPECT_EQ(t.text[i], static_cast<char16_t>(want[i])) << "the string holds the indices";
            EXPECT_GT(t.glyphs[i].pos.x, right);
            right = t.glyphs[i].pos.x;
        }
    }
}

TEST(GlyphSetTest, CodePageCharactersMapToTheirUnicodeRuns)
{
    // Starts at code 0x20 and takes 0xE0 codes, which reaches exactly to 0xFF: 32 + 224 = 256.
    FD_GLYPHSET* gs = EngComputeGlyphSet(1252, 0x20, 0xE0);
    ASSERT_NE(gs, nullptr);
    // Every code maps (the five unassigned ones to the C1 controls, as Windows maps them).
    EXPECT_EQ(gs->cGlyphsSupported, 0xE0u);
    EXPECT_EQ(gs->flAccel, static_cast<FLONG>(GS_8BIT_HANDLES));
    // The runs are flattened into pairs of Unicode character and handle, so single characters can
    // be looked up without knowing which run holds them.
    std::vector<std::pair<WCHAR, HGLYPH>> map;
    const WCRUN* runs = gs->awcrun;
    for (ULONG r = 0; r < gs->cRuns; ++r) {
        for (USHORT i = 0; i < runs[r].cGlyphs; ++i) {
            map.emplace_back(static_cast<WCHAR>(runs[r].wcLow + i), runs[r].phg[i]);
        }
        if (r > 0) {
            // The start of a run plus its length minus 1 is the run's last character, and the next
            // run has to begin beyond it.
            EXPECT_GT(runs[r].wcLow, runs[r - 1].wcLow + runs[r - 1].cGlyphs - 1) << "runs ascend, apart";
        }
    }
    EXPECT_EQ(map.size(), gs->cGlyphsSupported);
    EXPECT_EQ(map.front(), std::make_pair(WCHAR(0x20), HGLYPH(0x20)));
    // The euro sign is byte 0x80 in code page 1252 but U+20AC in Unicode, so this pair shows that
    // the handle is the byte code and the run holds the Unicode value.
    EXPECT_NE(std::find(map.begin(), map.end(), std::make_pair(WCHAR(0x20AC), HGLYPH(0x80))), map.end()) << "euro";
    EXPECT_NE(std::find(map.begin(), map.end(), std::make_pair(WCHAR(0x00E9), HGLYPH(0xE9))), map.end());
    // The set belongs to the caller and is released as one block, together with its runs and
    // handles.
    EngFreeMem(gs);
    // A negative first code gives no set.
    EXPECT_EQ(EngComputeGlyphSet(1252, -1, 10), nullptr);
}

}  // namespace
