// The glyph pictures kept for screen text: drawing from them gives exactly what rendering every
// glyph again gives, for every size, transform, mode and colour; a change of font or transform
// never takes a picture kept for another; the pictures kept stay within their bound.
#include <algorithm>
#include <functional>
#include <string>

#include "gdi/glyph_cache.h"  // the bound
#include "platctl/gdi_control.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

using testkit::Canvas;

class GlyphCacheTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        ZPlat_GdiSetGlyphCache(TRUE);
        PlatformTest::TearDown();
    }
};

struct Use {
    SIZE_T pictures = 0, bytes = 0;
};
Use Kept()
{
    Use u;
    ZPlat_GdiGetGlyphCacheUse(&u.pictures, &u.bytes);
    return u;
}

HFONT MakeFont(const char16_t* face, int height, int weight, int escapement, BYTE italic, BYTE quality,
               BYTE charset = DEFAULT_CHARSET)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfItalic = italic;
    lf.lfQuality = quality;
    lf.lfCharSet = charset;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return CreateFontIndirectW(&lf);
}

// How one picture is drawn: the font, the DC's transform and colours, the surface's depth.
struct Drawing {
    const char* what;
    const char16_t* face;
    int height;
    int weight = FW_NORMAL;
    int escapement = 0;
    BYTE italic = 0;
    BYTE quality = DEFAULT_QUALITY;
    BYTE charset = DEFAULT_CHARSET;
    XFORM xf{1, 0, 0, 1, 0, 0};  // GM_ADVANCED world transform (identity: none)
    COLORREF text = RGB(0, 0, 0), back = RGB(255, 255, 255);
    int bkMode = TRANSPARENT;
    int bpp = 32;
    const char16_t* s = u"Quality Paper 1234 @gy";
};

testkit::Picture Draw(const Drawing& d)
{
    Canvas c(220, 120, d.bpp);
    RECT all{0, 0, 220, 120};
    HBRUSH fill = CreateSolidBrush(RGB(200, 220, 240));
    FillRect(c.dc(), &all, fill);
    DeleteObject(fill);
    if (d.xf.eM11 != 1 || d.xf.eM12 != 0 || d.xf.eM21 != 0 || d.xf.eM22 != 1 || d.xf.eDx != 0 || d.xf.eDy != 0) {
        SetGraphicsMode(c.dc(), GM_ADVANCED);
        SetWorldTransform(c.dc(), &d.xf);
    }
    testkit::UseFont f(c.dc(), MakeFont(d.face, d.height, d.weight, d.escapement, d.italic, d.quality, d.charset));
    SetTextColor(c.dc(), d.text);
    SetBkColor(c.dc(), d.back);
    SetBkMode(c.dc(), d.bkMode);
    const int n = static_cast<int>(std::char_traits<char16_t>::length(d.s));
    EXPECT_TRUE(TextOutW(c.dc(), 10, 50, d.s, n)) << d.what;
    RECT box{5, 70, 200, 115};
    DrawTextW(c.dc(), d.s, n, &box, DT_LEFT | DT_TOP | DT_WORDBREAK);
    return c.Pixels();
}

const Drawing kDrawings[] = {
    {"8 px grey", u"MS Shell Dlg", -8},
    {"11 px grey", u"MS Shell Dlg", -11},
    {"13 px bold", u"Arial", -13, FW_BOLD},
    {"13 px mono", u"Arial", -13, FW_NORMAL, 0, 0, NONANTIALIASED_QUALITY},
    {"24 px italic serif", u"Times New Roman", -24, FW_NORMAL, 0, 1},
    {"16 px turned a quarter", u"Arial", -16, FW_NORMAL, 900},
    {"16 px at 30 degrees, mono", u"Arial", -16, FW_NORMAL, 300, 0, NONANTIALIASED_QUALITY},
    {"simulated bold and italic", u"MS PMincho", -18, FW_BOLD, 0, 1, DEFAULT_QUALITY, SHIFTJIS_CHARSET},
    {"vertical face", u"@MS Gothic", -18, FW_NORMAL, 2700, 0, DEFAULT_QUALITY, SHIFTJIS_CHARSET},
    {"quarter-pixel offsets", u"Arial", -14, FW_NORMAL, 0, 0, DEFAULT_QUALITY, DEFAULT_CHARSET,
     XFORM{1, 0, 0, 1, 0.25f, 0.75f}},
    {"scaled and sheared", u"Arial", -14, FW_NORMAL, 0, 0, DEFAULT_QUALITY, DEFAULT_CHARSET,
     XFORM{1.3f, 0.2f, -0.1f, 0.9f, 3.4f, -2.6f}},
    {"red on blue, opaque", u"Arial", -15, FW_NORMAL, 0, 0, DEFAULT_QUALITY, DEFAULT_CHARSET, XFORM{1, 0, 0, 1, 0, 0},
     RGB(255, 0, 0), RGB(0, 0, 255), OPAQUE},
    {"24-bit surface", u"Arial", -15, FW_NORMAL, 0, 0, DEFAULT_QUALITY, DEFAULT_CHARSET, XFORM{1, 0, 0, 1, 0, 0},
     RGB(0, 128, 0), RGB(255, 255, 255), TRANSPARENT, 24},
    {"8-bit surface", u"Arial", -15, FW_NORMAL, 0, 0, DEFAULT_QUALITY, DEFAULT_CHARSET, XFORM{1, 0, 0, 1, 0, 0},
     RGB(0, 0, 128), RGB(255, 255, 255), TRANSPARENT, 8},
};

// Each drawing three ways: every glyph rendered (nothing kept), with the pictures kept from
// the first drawing on, and once more from the kept pictures alone.
TEST_F(GlyphCacheTest, KeptPicturesDrawWhatRenderingDraws)
{
    for (const Drawing& d : kDrawings) {
        ZPlat_GdiSetGlyphCache(FALSE);
        const testkit::Picture rendered = Draw(d);
        EXPECT_EQ(Kept().pictures, 0u) << d.what;
        ZPlat_GdiSetGlyphCache(TRUE);
        const testkit::Picture first = Draw(d);
        const size_t kept = Kept().pictures;
        EXPECT_GT(kept, 5u) << d.what;
        const testkit::Picture again = Draw(d);
        EXPECT_EQ(Kept().pictures, kept) << d.what << ": the second drawing rendered nothing new";
        EXPECT_TRUE(first == rendered) << d.what;
        EXPECT_TRUE(again == rendered) << d.what;
    }
}

// One DC, its font and transform changed step by step with the pictures of every earlier step
// still kept: each step draws what rendering draws, and differs from the step before (a stale
// picture would repeat it).
TEST_F(GlyphCacheTest, AChangedFontOrTransformTakesNoOtherPicture)
{
    struct Step {
        const char* what;
        std::function<void(HDC)> change;
    };
    HFONT fonts[4] = {MakeFont(u"Arial", -20, FW_NORMAL, 0, 0, DEFAULT_QUALITY),
                      MakeFont(u"Arial", -21, FW_NORMAL, 0, 0, DEFAULT_QUALITY),
                      MakeFont(u"Arial", -21, FW_NORMAL, 0, 0, NONANTIALIASED_QUALITY),
                      MakeFont(u"Arial", -21, FW_NORMAL, 10, 0, DEFAULT_QUALITY)};
    auto world = [](float m11, float m12, float dx) {
        return [=](HDC dc) {
            const XFORM xf{m11, m12, -m12, m11, dx, 0};
            SetGraphicsMode(dc, GM_ADVANCED);
            SetWorldTransform(dc, &xf);
        };
    };
    const Step steps[] = {
        {"Arial 20", [&](HDC dc) { SelectObject(dc, fonts[0]); }},
        {"Arial 21", [&](HDC dc) { SelectObject(dc, fonts[1]); }},
        {"mono", [&](HDC dc) { SelectObject(dc, fonts[2]); }},
        {"a degree turned", [&](HDC dc) { SelectObject(dc, fonts[3]); }},
        {"grey again", [&](HDC dc) { SelectObject(dc, fonts[1]); }},
        {"half a pixel to the right", world(1, 0, 0.5f)},
        {"a little larger", world(1.01f, 0, 0.5f)},
        {"a little turned", world(1.01f, 0.01f, 0.5f)},
        {"twice the scale",
         [](HDC dc) {
             ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
             SetGraphicsMode(dc, GM_COMPATIBLE);
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 1, 1, nullptr);
             SetViewportExtEx(dc, 2, 2, nullptr);
         }},
        {"scale back", [](HDC dc) { SetMapMode(dc, MM_TEXT); }},
    };
    Canvas c(200, 80);
    const HGDIOBJ old = SelectObject(c.dc(), fonts[0]);
    SetBkMode(c.dc(), TRANSPARENT);
    auto draw = [&c] {
        RECT all{0, 0, 200, 80};
        FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TextOutW(c.dc(), 4, 8, u"Kept glyphs", 11);
        return c.Pixels();
    };
    testkit::Picture before;
    for (const Step& s : steps) {
        s.change(c.dc());
        ZPlat_GdiSetGlyphCache(FALSE);
        const testkit::Picture rendered = draw();
        ZPlat_GdiSetGlyphCache(TRUE);
        for (const Step& earlier : steps) {  // keep the pictures of every step, this one's too
            earlier.change(c.dc());
            draw();
            if (&earlier == &s) {
                break;
            }
        }
        EXPECT_TRUE(draw() == rendered) << s.what;
        EXPECT_FALSE(rendered == before) << s.what;
        before = rendered;
    }
    SelectObject(c.dc(), old);
    for (HFONT f : fonts) {
        DeleteObject(f);
    }
}

// Text at many sizes: the kept pictures never pass their bound, and when they would, the old
// ones are let go (the count falls) while the drawing stays what rendering draws.
TEST_F(GlyphCacheTest, KeptPicturesStayWithinTheirBound)
{
    ZPlat_GdiSetGlyphCache(TRUE);  // none kept
    Canvas c(600, 200);
    size_t most = 0;
    bool fell = false;
    for (int size = 40; size <= 160; ++size) {
        testkit::UseFont f(c.dc(), MakeFont(u"Arial", -size, FW_NORMAL, 0, 0, DEFAULT_QUALITY));
        const size_t before = Kept().pictures;
        TextOutW(c.dc(), 0, 0, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 62);
        const Use use = Kept();
        ASSERT_LE(use.bytes, zplat::gdi::kGlyphCacheBytes) << size;
        most = std::max(most, use.bytes);
        fell = fell || use.pictures < before;
    }
    EXPECT_GT(most, zplat::gdi::kGlyphCacheBytes / 2);
    EXPECT_TRUE(fell);
    Drawing d = kDrawings[4];
    d.height = -150;  // larger than a picture that is kept: rendered each time
    ZPlat_GdiSetGlyphCache(FALSE);
    const testkit::Picture rendered = Draw(d);
    ZPlat_GdiSetGlyphCache(TRUE);
    EXPECT_TRUE(Draw(d) == rendered);
}

}  // namespace
