// Text of complex scripts as ExtTextOutW, DrawTextW and the extent calls lay it out: right-to-left
// runs in visual order (brackets mirrored in them), Arabic letters joined, a character beyond the
// Basic Multilingual Plane drawn as one glyph, characters the chosen face lacks taken from a face
// of the machine that has them, and the characters no face has noted for the command to name.
//
// The glyphs drawn are read from the call recorder and compared with the glyphs of the visual
// order or of the joined forms, which GetGlyphIndicesW gives for their characters (the Hebrew
// letters written backwards, the Arabic presentation forms): the font's own cmap is the oracle,
// not the layout under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platctl/gdi_control.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

using testkit::Canvas;
using testkit::Font;
using testkit::UseFont;

class ComplexTextTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ZPlat_GdiTakeMissingCharacters(nullptr, 0);
    }

    // The glyphs the recorder saw for one ExtTextOutW of `text`.
    static std::vector<WORD> DrawnGlyphs(HDC dc, const std::u16string& text, UINT options = 0)
    {
        ZPlat_GdiRecord(dc, TRUE);
        EXPECT_TRUE(ExtTextOutW(dc, 4, 4, options, nullptr, reinterpret_cast<LPCWSTR>(text.c_str()),
                                static_cast<UINT>(text.size()), nullptr));
        ZPLAT_GDI_RECORD r{};
        EXPECT_EQ(ZPlat_GdiRecordCount(dc), 1);
        EXPECT_TRUE(ZPlat_GdiGetRecord(dc, 0, &r));
        ZPlat_GdiRecord(dc, FALSE);
        return std::vector<WORD>(r.glyphs, r.glyphs + r.glyphCount);
    }

    // The glyphs of the face selected in the DC for the characters of `text`, one a character.
    static std::vector<WORD> OwnGlyphs(HDC dc, const std::u16string& text)
    {
        std::vector<WORD> gi(text.size());
        EXPECT_EQ(GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()),
                                   gi.data(), GGI_MARK_NONEXISTING_GLYPHS),
                  text.size());
        return gi;
    }

    static std::vector<UINT> Missing()
    {
        UINT codes[16] = {};
        const int n = ZPlat_GdiTakeMissingCharacters(codes, 16);
        return std::vector<UINT>(codes, codes + std::min(n, 16));
    }
};

// Hebrew is written right to left: in a left-to-right paragraph a Hebrew run is drawn backwards,
// digits after it go to its left, brackets take the direction of what surrounds them and are
// mirrored inside right-to-left runs; ETO_RTLREADING makes the paragraph right to left. Liberation
// Sans (Arial) has the Hebrew letters, so every glyph is its own and the recorded glyphs must be
// those of the expected visual order.
TEST_F(ComplexTextTest, RightToLeftRunsAreDrawnInVisualOrder)
{
    struct Case {
        std::u16string text;
        UINT options;
        std::u16string visual;
    };
    const Case cases[] = {
        {u"\u05E9\u05DC\u05D5\u05DD", 0, u"\u05DD\u05D5\u05DC\u05E9"},  // shalom
        // The digits after the Hebrew word belong to its right-to-left run: they stand to its left.
        {u"abc \u05E9\u05DC\u05D5\u05DD 123", 0, u"abc 123 \u05DD\u05D5\u05DC\u05E9"},
        {u"\u05E9\u05DC\u05D5\u05DD 123", 0, u"123 \u05DD\u05D5\u05DC\u05E9"},
        {u"\u05E9\u05DC\u05D5\u05DD, \u05E2\u05D5\u05DC\u05DD!", 0,
         u"\u05DD\u05DC\u05D5\u05E2 ,\u05DD\u05D5\u05DC\u05E9!"},
        {u"(\u05E9\u05DC\u05D5\u05DD)", 0, u"(\u05DD\u05D5\u05DC\u05E9)"},
        // Inside a right-to-left run the brackets turn round: the closing one stands at the left,
        // drawn as an opening one.
        {u"\u05D0(\u05D1)\u05D2", 0, u"\u05D2(\u05D1)\u05D0"},
        {u"(\u05E9\u05DC\u05D5\u05DD)", ETO_RTLREADING, u"(\u05DD\u05D5\u05DC\u05E9)"},
        {u"abc!", ETO_RTLREADING, u"!abc"},
        {u"abc def", 0, u"abc def"},
    };
    Canvas c(400, 40);
    UseFont f(c.dc(), Font(u"Arial", -20));
    for (const Case& k : cases) {
        SCOPED_TRACE(testkit::U8(k.text));
        const std::vector<WORD> expected = OwnGlyphs(c.dc(), k.visual);
        ASSERT_EQ(std::count(expected.begin(), expected.end(), 0xFFFF), 0) << "Arial has Hebrew";
        EXPECT_EQ(DrawnGlyphs(c.dc(), k.text, k.options), expected);
    }
    EXPECT_TRUE(Missing().empty());
}

// What is drawn is what the glyphs of the visual order draw, and the extent is theirs (words whose
// letters the face does not kern).
TEST_F(ComplexTextTest, HebrewDrawsAsItsGlyphsInVisualOrder)
{
    const std::u16string text = u"\u05D8\u05D9\u05D5\u05D8\u05D4 \u05E9\u05DC\u05D5\u05DD";  // "draft" "hello"
    const std::u16string visual = u"\u05DD\u05D5\u05DC\u05E9 \u05D4\u05D8\u05D5\u05D9\u05D8";
    const auto draw = [&](const std::u16string& s, UINT options) {
        Canvas c(300, 50);
        RECT all{0, 0, 300, 50};
        FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        UseFont f(c.dc(), Font(u"Arial", -28));
        SetBkMode(c.dc(), TRANSPARENT);
        EXPECT_TRUE(ExtTextOutW(c.dc(), 6, 6, options, nullptr, reinterpret_cast<LPCWSTR>(s.c_str()),
                                static_cast<UINT>(s.size()), nullptr));
        return c.Pixels();
    };
    Canvas probe(4, 4);
    UseFont f(probe.dc(), Font(u"Arial", -28));
    const std::vector<WORD> glyphs = OwnGlyphs(probe.dc(), visual);
    const std::u16string indices(glyphs.begin(), glyphs.end());
    const testkit::Picture drawn = draw(text, 0);
    EXPECT_TRUE(drawn == draw(indices, ETO_GLYPH_INDEX));
    EXPECT_FALSE(drawn == draw(text, ETO_GLYPH_INDEX)) << "the logical order draws something else";
    SIZE logical{}, shown{};
    ASSERT_TRUE(GetTextExtentPoint32W(probe.dc(), reinterpret_cast<LPCWSTR>(text.c_str()), 10, &logical));
    ASSERT_TRUE(GetTextExtentPoint32W(probe.dc(), reinterpret_cast<LPCWSTR>(visual.c_str()), 10, &shown));
    EXPECT_EQ(logical.cx, shown.cx);
    EXPECT_GT(logical.cx, 10 * 8);
}

// Arabic letters take their joined forms, and lam with alef becomes one ligature: the glyphs are
// those of the presentation forms of the visual order, which the face maps to the same glyphs (a
// letter that joins neither side keeps its own glyph). MS Shell Dlg (DejaVu Sans Condensed) has
// Arabic; in Arial it comes from a linked face, joined too.
TEST_F(ComplexTextTest, ArabicLettersAreJoined)
{
    struct Case {
        std::u16string text;
        std::u16string forms;  // the presentation forms, left to right
    };
    const Case cases[] = {
        // kaf teh beh: initial kaf, medial teh, final beh
        {u"\u0643\u062A\u0628", u"\uFE90\uFE98\uFEDB"},
        // seen lam alef meem: initial seen, lam-alef final, meem on its own
        {u"\u0633\u0644\u0627\u0645", u"\u0645\uFEFC\uFEB3"},
        // two words: each joined in itself, the second to the left of the first
        {u"\u0643\u062A\u0628 \u0643\u062A\u0628", u"\uFE90\uFE98\uFEDB \uFE90\uFE98\uFEDB"},
    };
    Canvas c(300, 40);
    UseFont f(c.dc(), Font(u"MS Shell Dlg", -20));
    for (const Case& k : cases) {
        SCOPED_TRACE(testkit::U8(k.text));
        const std::vector<WORD> forms = OwnGlyphs(c.dc(), k.forms);
        ASSERT_EQ(std::count(forms.begin(), forms.end(), 0xFFFF), 0) << "the face has the presentation forms";
        EXPECT_EQ(DrawnGlyphs(c.dc(), k.text), forms);
        std::u16string backwards(k.text.rbegin(), k.text.rend());
        EXPECT_NE(DrawnGlyphs(c.dc(), k.text), OwnGlyphs(c.dc(), backwards)) << "not the letters' own forms";
    }
    UseFont arial(c.dc(), Font(u"Arial", -20));
    const std::vector<WORD> inArial = DrawnGlyphs(c.dc(), cases[0].text);
    ASSERT_EQ(inArial.size(), 3u);
    EXPECT_EQ(std::count(inArial.begin(), inArial.end(), 0), 0);
    EXPECT_TRUE(Missing().empty());
}

// A character beyond the Basic Multilingual Plane, two UTF-16 units, is one glyph with one advance:
// the extent after its first unit is already its whole width, and the units after it measure on.
TEST_F(ComplexTextTest, ASurrogatePairIsOneGlyph)
{
    Canvas c(200, 60);
    UseFont f(c.dc(), Font(u"Arial", -30));
    const std::u16string text = u"a\U0001F600b\U0001F44D";  // a, grinning face, b, thumbs up
    const std::vector<WORD> glyphs = DrawnGlyphs(c.dc(), text);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0), 0) << "each emoji from a face that has it";
    INT dx[6] = {};
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), reinterpret_cast<LPCWSTR>(text.c_str()), 6, 0, nullptr, dx, &size));
    SIZE a{}, b{};
    GetTextExtentPoint32W(c.dc(), u"a", 1, &a);
    GetTextExtentPoint32W(c.dc(), u"b", 1, &b);
    EXPECT_EQ(dx[0], a.cx);
    EXPECT_GT(dx[1], dx[0] + 10) << "the emoji's advance on its first unit";
    EXPECT_EQ(dx[2], dx[1]) << "nothing on its second";
    EXPECT_EQ(dx[3], dx[2] + b.cx);
    EXPECT_EQ(dx[5], dx[4]);
    EXPECT_EQ(size.cx, dx[5]);
    EXPECT_TRUE(Missing().empty());
}

// Characters that neither the chosen face nor its linked faces have come from the face fontconfig
// finds for them: Hangul, and Chinese characters that the Japanese face lacks (from WenQuanYi
// Micro Hei), an emoji (from Symbola). Each draws ink, and none is noted as missing.
TEST_F(ComplexTextTest, CharactersTheFaceLacksComeFromAFaceThatHasThem)
{
    struct Case {
        const char16_t* face;
        BYTE charset;
        std::u16string text;
    };
    const Case cases[] = {
        {u"Arial", ANSI_CHARSET, u"\uD55C\uAD6D\uC5B4"},                                     // Hangul
        {u"MS Gothic", SHIFTJIS_CHARSET, u"\u6211\u4EEC\u8BED"},                             // simplified Chinese
        {u"Courier New", ANSI_CHARSET, u"\U0001F44D"},                                       // thumbs up
        {u"Times New Roman", ANSI_CHARSET, u"\u05E9\u05DC\u05D5\u05DD \u0643\u062A\u0628"},  // Hebrew, Arabic
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testkit::U8(k.text));
        Canvas c(200, 50);
        RECT all{0, 0, 200, 50};
        FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        UseFont f(c.dc(), Font(k.face, -24, FW_NORMAL, 0, k.charset));
        SetBkMode(c.dc(), TRANSPARENT);
        const std::vector<WORD> glyphs = DrawnGlyphs(c.dc(), k.text);
        EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0), 0);
        EXPECT_GT(testkit::InkBox(c.Pixels()).right, 4 + 12);
        EXPECT_TRUE(Missing().empty());
    }
}

// A character no face of the machine has is drawn as the chosen face's missing glyph and noted,
// once, whether the text is laid out as complex text or not; controls and invisible characters are
// not; measuring notes nothing; taking them forgets them.
TEST_F(ComplexTextTest, CharactersNoFaceHasAreNoted)
{
    Canvas c(300, 40);
    UseFont f(c.dc(), Font(u"Arial", -20));
    const std::u16string none = u"\U00013000";  // an Egyptian hieroglyph: no Debian face installed here
    SIZE size{};
    GetTextExtentPoint32W(c.dc(), reinterpret_cast<LPCWSTR>(none.c_str()), 2, &size);
    EXPECT_TRUE(Missing().empty()) << "measured, not drawn";
    const std::u16string text = u"A\U00013000\u0378\u200D \U00013000\uFE0F\u05D0";
    const std::vector<WORD> glyphs = DrawnGlyphs(c.dc(), text);
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0), 3) << "the missing glyph for each";
    EXPECT_EQ(Missing(), (std::vector<UINT>{0x0378, 0x13000}));
    EXPECT_TRUE(Missing().empty());
    // Text without complex characters: the same.
    DrawnGlyphs(c.dc(), u"x\u0378y\x7F");
    EXPECT_EQ(Missing(), std::vector<UINT>{0x0378});
    // More than are handed out: all counted.
    std::u16string many;
    for (char16_t ch = 0xE000; ch < 0xE000 + 20; ++ch) {
        many += ch;  // private use: no face has them
    }
    DrawnGlyphs(c.dc(), many);
    UINT codes[4] = {};
    EXPECT_EQ(ZPlat_GdiTakeMissingCharacters(codes, 4), 20);
    EXPECT_EQ(codes[3], 0xE003u);
}

// DrawTextW lays each line out as ExtTextOutW does, measuring it the same way: a right-aligned
// Hebrew line ends at the rectangle's right edge, its first letter rightmost.
TEST_F(ComplexTextTest, DrawTextLaysOutEachLine)
{
    Canvas c(300, 80);
    UseFont f(c.dc(), Font(u"Arial", -20));
    ZPlat_GdiRecord(c.dc(), TRUE);
    const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD\r\nabc";
    RECT r{10, 10, 290, 70};
    DrawTextW(c.dc(), reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r, DT_RIGHT);
    ASSERT_EQ(ZPlat_GdiRecordCount(c.dc()), 2);
    ZPLAT_GDI_RECORD first{}, second{};
    ZPlat_GdiGetRecord(c.dc(), 0, &first);
    ZPlat_GdiGetRecord(c.dc(), 1, &second);
    ZPlat_GdiRecord(c.dc(), FALSE);
    EXPECT_EQ(std::vector<WORD>(first.glyphs, first.glyphs + first.glyphCount),
              OwnGlyphs(c.dc(), u"\u05DD\u05D5\u05DC\u05E9"));
    SIZE size{}, abc{};
    GetTextExtentPoint32W(c.dc(), reinterpret_cast<LPCWSTR>(text.c_str()), 4, &size);
    GetTextExtentPoint32W(c.dc(), u"abc", 3, &abc);
    EXPECT_EQ(first.bounds.right, second.bounds.right) << "both lines end at the right edge";
    EXPECT_EQ(first.bounds.left, 290 - size.cx);
    EXPECT_EQ(second.bounds.left, 290 - abc.cx);
}

}  // namespace
