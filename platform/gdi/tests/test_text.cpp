// Text: the fixed-metrics layout (exact), rotated text boxes, DrawTextW, and real fonts: the
// faces chosen for the names Windows programs ask for, their metrics and their enumeration.
#include <cstring>
#include <functional>
#include <filesystem>

#include "platctl/gdi_control.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

using testkit::Canvas;
using testkit::FromArt;
using testkit::SamePicture;

using testkit::Font;
using testkit::UseFont;

class FixedTextTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ZPlat_GdiSetFixedMetrics(TRUE);
    }
};

TEST_F(FixedTextTest, MetricsAndExtents)
{
    Canvas c(10, 10);
    UseFont f(c.dc(), Font(u"Arial", -20));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmAscent, 16);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 10);
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"abc", 3, &sz));
    EXPECT_EQ(sz.cx, 30);
    EXPECT_EQ(sz.cy, 20);
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"a\u3042", 2, &sz));
    EXPECT_EQ(sz.cx, 30);  // a wide character advances a whole em
    INT w[3];
    ASSERT_TRUE(GetCharWidth32W(c.dc(), 'a', 'c', w));
    EXPECT_EQ(w[2], 10);
    SetTextCharacterExtra(c.dc(), 2);
    GetTextExtentPoint32W(c.dc(), u"abc", 3, &sz);
    EXPECT_EQ(sz.cx, 36);
    INT fit = 0, dx[3];
    GetTextExtentExPointW(c.dc(), u"abc", 3, 25, &fit, dx, &sz);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[1], 24);
    char file[8];
    EXPECT_EQ(ZPlat_GdiGetFontFile(c.dc(), file, sizeof file), 0);
    EXPECT_STREQ(file, "");
}

// "a b" in a 5-pixel box font: every glyph 3 pixels wide, 4 above and 1 below the baseline.
const std::vector<std::string> kAB = {
    "...........", ".###...###.", ".###...###.", ".###...###.", ".###...###.", ".###...###.", "...........",
};

TEST_F(FixedTextTest, AlignmentsPlaceTheSameBox)
{
    struct Case {
        UINT align;
        int x, y;
    } cases[] = {
        {TA_LEFT | TA_TOP, 1, 1},
        {TA_LEFT | TA_BASELINE, 1, 5},
        {TA_RIGHT | TA_BOTTOM, 10, 6},
        {TA_CENTER | TA_TOP, 5, 1},  // the box runs from 0.5 to 9.5: pixels 1 to 9
    };
    for (const Case& k : cases) {
        Canvas c(11, 7);
        UseFont f(c.dc(), Font(u"Arial", -5));
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), k.align);
        ASSERT_TRUE(TextOutW(c.dc(), k.x, k.y, u"a b", 3));
        auto expected = FromArt(kAB);
        EXPECT_TRUE(SamePicture(c.Pixels(), expected)) << "align " << k.align;
    }
}

TEST_F(FixedTextTest, OpaqueBackgroundCoversTheTextCell)
{
    Canvas c(11, 7);
    UseFont f(c.dc(), Font(u"Arial", -5));
    SetBkColor(c.dc(), RGB(255, 0, 0));
    TextOutW(c.dc(), 1, 1, u"a b", 3);
    EXPECT_TRUE(SamePicture(c.Pixels(), FromArt({"...........", ".###rrr###.", ".###rrr###.", ".###rrr###.",
                                                 ".###rrr###.", ".###rrr###.", "..........."})));
}

TEST_F(FixedTextTest, ExtTextOutWithSpacingClipAndOpaqueRectangle)
{
    Canvas c(11, 7);
    UseFont f(c.dc(), Font(u"Arial", -5));
    SetBkMode(c.dc(), TRANSPARENT);
    SetBkColor(c.dc(), RGB(0, 255, 0));
    INT dx[] = {5, 5};
    RECT r{0, 0, 8, 7};
    ASSERT_TRUE(ExtTextOutW(c.dc(), 1, 1, ETO_OPAQUE | ETO_CLIPPED, &r, u"ab", 2, dx));
    EXPECT_TRUE(SamePicture(c.Pixels(), FromArt({"gggggggg...", "g###gg##...", "g###gg##...", "g###gg##...",
                                                 "g###gg##...", "g###gg##...", "gggggggg..."})));
}

TEST_F(FixedTextTest, UpdateCurrentPosition)
{
    Canvas c(20, 10);
    UseFont f(c.dc(), Font(u"Arial", -6));
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveToEx(c.dc(), 2, 0, nullptr);
    TextOutW(c.dc(), 0, 0, u"ab", 2);
    TextOutW(c.dc(), 0, 0, u"c", 1);
    POINT p{};
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 2 + 9);
    EXPECT_EQ(testkit::InkBox(c.Pixels()).right, 11);
}

TEST_F(FixedTextTest, RotatedTextBoxes)
{
    // "abc" in a 10-pixel box font (ascent 8, descent 2, 15 pixels long) at (20, 30) on its
    // baseline: the box turns about the reference point.
    struct Case {
        int escapement;
        RECT ink;
    } cases[] = {
        {0, {20, 22, 35, 32}},
        {900, {12, 15, 22, 30}},   // upwards, the glyph tops to the left
        {1800, {5, 28, 20, 38}},   // upside down
        {2700, {18, 30, 28, 45}},  // downwards
    };
    for (const Case& k : cases) {
        Canvas c(50, 50);
        UseFont f(c.dc(), Font(u"Arial", -10, FW_NORMAL, k.escapement));
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), TA_BASELINE);
        TextOutW(c.dc(), 20, 30, u"abc", 3);
        RECT ink = testkit::InkBox(c.Pixels());
        EXPECT_EQ(ink.left, k.ink.left) << k.escapement;
        EXPECT_EQ(ink.top, k.ink.top) << k.escapement;
        EXPECT_EQ(ink.right, k.ink.right) << k.escapement;
        EXPECT_EQ(ink.bottom, k.ink.bottom) << k.escapement;
        SIZE sz{};
        GetTextExtentPoint32W(c.dc(), u"abc", 3, &sz);
        EXPECT_EQ(sz.cx, 15);  // the extent runs along the baseline
    }
}

TEST_F(FixedTextTest, DrawTextPlacesLines)
{
    Canvas c(11, 7);
    UseFont f(c.dc(), Font(u"Arial", -5));
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 11, 7};
    int h = DrawTextW(c.dc(), u"&ab", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(h, 1 + 5);  // offset from the top to the bottom of the text
    // "&ab" is 9 pixels wide: (11 - 9) / 2 = 1 from the left, (7 - 5) / 2 = 1 from the top.
    EXPECT_TRUE(SamePicture(c.Pixels(), FromArt({"...........", ".#########.", ".#########.", ".#########.",
                                                 ".#########.", ".#########.", "..........."})));
    RECT calc{0, 0, 100, 0};
    EXPECT_EQ(DrawTextW(c.dc(), u"&ab\ncdef", -1, &calc, DT_CALCRECT), 10);
    EXPECT_EQ(calc.right, 12);  // the prefix sign takes no room
    EXPECT_EQ(calc.bottom, 10);
    RECT narrow{0, 0, 7, 0};
    DrawTextW(c.dc(), u"ab cd ef", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(narrow.bottom, 15);  // three lines
    EXPECT_EQ(narrow.right, 7);
    RECT ell{0, 0, 12, 0};
    DrawTextW(c.dc(), u"abcdefgh", -1, &ell, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(ell.right, 12);
}

// The left edges of the runs of ink on row `y` (the glyph boxes of the fixed metrics are solid).
std::vector<int> InkStarts(const testkit::Picture& p, int y)
{
    std::vector<int> starts;
    for (int x = 0; x < p.width; ++x) {
        const bool ink = p.At(x, y) != RGB(255, 255, 255);
        if (ink && (x == 0 || p.At(x - 1, y) == RGB(255, 255, 255))) {
            starts.push_back(x);
        }
    }
    return starts;
}

// Expanded TABs advance to the next multiple of the tab width from the line's start: 8 average
// characters, or the count in bits 8 to 15 with DT_TABSTOP (bits that then carry no other flag:
// 4 << 8 is DT_CALCRECT's bit, 12 << 8 also DT_NOPREFIX's).
TEST_F(FixedTextTest, ExpandedTabsStopAtMultiplesOfTheTabWidth)
{
    const UINT kStop4 = DT_EXPANDTABS | DT_TABSTOP | (4u << 8);
    const struct {
        const char16_t* text;
        UINT format;
        std::vector<int> starts;  // in average characters
    } cases[] = {
        {u"a\tb", DT_EXPANDTABS, {0, 8}},
        {u"a\tb", kStop4, {0, 4}},
        {u"abcd\tb", kStop4, {0, 8}},  // a tab right at a stop goes on to the next
        {u"abcde\tb", kStop4, {0, 8}},
        {u"a\t\tb", DT_EXPANDTABS | DT_TABSTOP | (2u << 8), {0, 4}},
        {u"abc\tb", DT_EXPANDTABS | DT_TABSTOP | (12u << 8), {0, 12}},
        {u"a\tb", DT_EXPANDTABS | DT_TABSTOP, {0, 8}},  // no count: the default
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        Canvas canvas(200, 12);
        UseFont f(canvas.dc(), Font(u"Arial", -10));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
        SetBkMode(canvas.dc(), TRANSPARENT);
        RECT r{0, 0, 200, 12};
        EXPECT_EQ(DrawTextW(canvas.dc(), c.text, -1, &r, c.format), tm.tmHeight);
        std::vector<int> starts;
        for (int at : c.starts) {
            starts.push_back(at * tm.tmAveCharWidth);
        }
        // The first run is solid from 0 (its glyphs touch); the run after the tab starts at its stop.
        EXPECT_EQ(InkStarts(canvas.Pixels(), 2), starts);
    }
    // Lines of a label and a value line their values up in one column.
    Canvas canvas(200, 24);
    UseFont f(canvas.dc(), Font(u"Arial", -10));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r{0, 0, 200, 24};
    DrawTextW(canvas.dc(), u"ab\tc\r\nabcdef\tg", -1, &r, DT_EXPANDTABS | DT_TABSTOP | (8u << 8));
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    EXPECT_EQ(InkStarts(canvas.Pixels(), 2), (std::vector<int>{0, 8 * tm.tmAveCharWidth}));
    EXPECT_EQ(InkStarts(canvas.Pixels(), 2 + tm.tmHeight), (std::vector<int>{0, 8 * tm.tmAveCharWidth}));
    // Measuring counts the stops too.
    RECT calc{0, 0, 200, 0};
    DrawTextW(canvas.dc(), u"ab\tc", -1, &calc, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
    EXPECT_EQ(calc.right, 9 * tm.tmAveCharWidth);
}

TEST_F(FixedTextTest, PrefixUnderlinesItsCharacter)
{
    Canvas c(10, 8);
    UseFont f(c.dc(), Font(u"Arial", -5));
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 10, 8};
    DrawTextW(c.dc(), u"a&b", -1, &r, DT_LEFT | DT_TOP);
    // Glyph boxes at rows 0..4; the underline of "b" one row below the baseline (row 4 + 1).
    EXPECT_TRUE(SamePicture(c.Pixels(), FromArt({"######....", "######....", "######....", "######....", "######....",
                                                 "...###....", "..........", ".........."})));
}

class RealFontTest : public testkit::PlatformTest {
protected:
    std::string FileOf(HDC dc)
    {
        char buf[512];
        int n = ZPlat_GdiGetFontFile(dc, buf, sizeof buf);
        return n > 0 ? std::filesystem::path(buf).filename().string() : std::string();
    }
};

TEST_F(RealFontTest, FacesMapToMetricCompatibleFonts)
{
    struct Case {
        const char16_t* face;
        int weight;
        BYTE italic, charset, pitch;
        const char* file;
    } cases[] = {
        {u"Arial", FW_NORMAL, 0, ANSI_CHARSET, 0, "LiberationSans-Regular.ttf"},
        {u"Arial", FW_BOLD, 0, ANSI_CHARSET, 0, "LiberationSans-Bold.ttf"},
        {u"arial", FW_NORMAL, 1, ANSI_CHARSET, 0, "LiberationSans-Italic.ttf"},
        {u"Times New Roman", FW_NORMAL, 0, ANSI_CHARSET, 0, "LiberationSerif-Regular.ttf"},
        {u"Courier New", FW_BOLD, 1, ANSI_CHARSET, 0, "LiberationMono-BoldItalic.ttf"},
        {u"MS Shell Dlg", FW_NORMAL, 0, ANSI_CHARSET, 0, "DejaVuSansCondensed.ttf"},
        {u"Tahoma", FW_BOLD, 0, ANSI_CHARSET, 0, "DejaVuSansCondensed-Bold.ttf"},
        {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", FW_NORMAL, 0, SHIFTJIS_CHARSET, 0, "ipagp.ttf"},
        {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", FW_BOLD, 0, SHIFTJIS_CHARSET, 0, "ipag.ttf"},
        {u"\uFF2D\uFF33 \u660E\u671D", FW_NORMAL, 0, SHIFTJIS_CHARSET, 0, "ipam.ttf"},
        {u"MS PMincho", FW_NORMAL, 0, SHIFTJIS_CHARSET, 0, "ipamp.ttf"},
        {u"MS UI Gothic", FW_NORMAL, 0, SHIFTJIS_CHARSET, 0, "wqy-microhei.ttc"},
        {u"Symbol", FW_NORMAL, 0, SYMBOL_CHARSET, 0, "StandardSymbolsPS.otf"},
        {u"No Such Face", FW_NORMAL, 0, ANSI_CHARSET, 0, "LiberationSans-Regular.ttf"},
        {u"No Such Face", FW_NORMAL, 0, SHIFTJIS_CHARSET, 0, "ipagp.ttf"},
        {u"No Such Face", FW_NORMAL, 0, ANSI_CHARSET, FIXED_PITCH, "LiberationMono-Regular.ttf"},
        {u"No Such Face", FW_NORMAL, 0, ANSI_CHARSET, FF_ROMAN, "LiberationSerif-Regular.ttf"},
    };
    Canvas c(4, 4);
    for (const Case& k : cases) {
        UseFont f(c.dc(), Font(k.face, -20, k.weight, 0, k.charset, k.pitch, k.italic));
        EXPECT_EQ(FileOf(c.dc()), k.file) << testkit::U8(k.face);
    }
}

// ETO_GLYPH_INDEX: the codes are glyph indices, not characters. Indices of "Hi" draw what the
// characters draw; the characters' own codes as indices draw something else (glyph 36 is not "$").
TEST_F(RealFontTest, GlyphIndexTextDrawsTheGlyphs)
{
    auto draw = [](const WCHAR* s, UINT options) {
        Canvas c(80, 40);
        RECT all{0, 0, 80, 40};
        FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        UseFont f(c.dc(), Font(u"Arial", -24));
        SetBkMode(c.dc(), TRANSPARENT);
        EXPECT_TRUE(ExtTextOutW(c.dc(), 4, 4, options, nullptr, s, 2, nullptr));
        return c.Pixels();
    };
    Canvas probe(4, 4);
    UseFont f(probe.dc(), Font(u"Arial", -24));
    WORD gi[2] = {};
    ASSERT_EQ(GetGlyphIndicesW(probe.dc(), u"Hi", 2, gi, 0), 2u);
    ASSERT_NE(gi[0], u'H');
    const WCHAR indices[2] = {static_cast<WCHAR>(gi[0]), static_cast<WCHAR>(gi[1])};
    const auto chars = draw(u"Hi", 0);
    EXPECT_TRUE(draw(indices, ETO_GLYPH_INDEX) == chars);
    EXPECT_FALSE(draw(u"Hi", ETO_GLYPH_INDEX) == chars);
}

TEST_F(RealFontTest, ArialMetricsAndExtents)
{
    Canvas c(4, 4);
    UseFont f(c.dc(), Font(u"Arial", -20));
    // Advance widths of Arial in units of 1/2048 em: H 1479, e 1139, l 455, o 1139; at 20
    // pixels 14 + 11 + 4 + 4 + 11.
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"Hello", 5, &sz));
    EXPECT_EQ(sz.cx, 44);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_EQ(sz.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set for variable pitch
    WCHAR face[LF_FACESIZE];
    GetTextFaceW(c.dc(), LF_FACESIZE, face);
    EXPECT_EQ(std::u16string(face), u"Arial");
}

// A DC keeps its selected font realised between calls: every change of what the font depends on
// is followed at the next call (the font selected, the mapping, the fixed-metrics mode, the face
// list), and going back gives the first answers again. "Hello" in Arial at 20 pixels is 44 wide
// (above); in Courier New 5 x 12; at twice the scale 29 + 22 + 9 + 9 + 22 device pixels, 46
// logical; in the box font 5 x 10.
TEST_F(RealFontTest, OneDcFollowsEveryChangeOfItsFont)
{
    Canvas c(4, 4);
    HDC dc = c.dc();
    auto hello = [dc] {
        SIZE sz{};
        EXPECT_TRUE(GetTextExtentPoint32W(dc, u"Hello", 5, &sz));
        return sz.cx;
    };
    HFONT arial = Font(u"Arial", -20), courier = Font(u"Courier New", -20), arialAgain = Font(u"Arial", -20);
    const HGDIOBJ old = SelectObject(dc, arial);
    struct Step {
        const char* what;
        std::function<void()> change;
        LONG width;
    };
    const Step steps[] = {
        {"Arial", [] {}, 44},
        {"Courier New selected", [&] { SelectObject(dc, courier); }, 60},
        {"another font object of the first font", [&] { SelectObject(dc, arialAgain); }, 44},
        {"twice the scale",
         [&] {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 1, 1, nullptr);
             SetViewportExtEx(dc, 2, 2, nullptr);
         },
         46},
        {"scale back", [&] { SetMapMode(dc, MM_TEXT); }, 44},
        {"fixed metrics", [] { ZPlat_GdiSetFixedMetrics(TRUE); }, 50},
        {"fixed metrics off", [] { ZPlat_GdiSetFixedMetrics(FALSE); }, 44},
        {"no faces", [] { ZPlat_GdiClearFonts(); }, 50},
        {"faces back", [] { ZPlat_GdiResetFonts(); }, 44},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(hello(), s.width) << s.what;
        EXPECT_EQ(hello(), s.width) << s.what << ", asked again";
    }
    SelectObject(dc, old);
    DeleteObject(arial);
    DeleteObject(courier);
    DeleteObject(arialAgain);
}

TEST_F(RealFontTest, CourierNewHasOneAdvance)
{
    Canvas c(4, 4);
    UseFont f(c.dc(), Font(u"Courier New", -20));
    INT w[58];
    ASSERT_TRUE(GetCharWidth32W(c.dc(), 'A', 'z', w));
    for (int v : w) {
        EXPECT_EQ(v, 12);  // 1229 / 2048 em
    }
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
}

TEST_F(RealFontTest, BoldFacesAreRealOrSimulated)
{
    // The tab-text code tells a real bold face from a simulated one by the font box.
    auto box = [](HDC dc, const char16_t* face, int weight, BYTE charset) {
        UseFont f(dc, Font(face, -40, weight, 0, charset));
        OUTLINETEXTMETRICW otm{};
        UINT need = GetOutlineTextMetricsW(dc, 0, nullptr);
        EXPECT_GT(need, sizeof otm);
        EXPECT_EQ(GetOutlineTextMetricsW(dc, sizeof otm, &otm), need);
        EXPECT_EQ(otm.otmTextMetrics.tmWeight, weight);
        return otm.otmrcFontBox;
    };
    Canvas c(4, 4);
    RECT arial = box(c.dc(), u"Arial", FW_NORMAL, ANSI_CHARSET);
    RECT arialBold = box(c.dc(), u"Arial", FW_BOLD, ANSI_CHARSET);
    EXPECT_NE(std::memcmp(&arial, &arialBold, sizeof arial), 0);
    const char16_t* gothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    RECT g = box(c.dc(), gothic, FW_NORMAL, SHIFTJIS_CHARSET);
    RECT gBold = box(c.dc(), gothic, FW_BOLD, SHIFTJIS_CHARSET);
    EXPECT_EQ(std::memcmp(&g, &gBold, sizeof g), 0);
    // A simulated bold face still draws heavier.
    Canvas thin(80, 50), thick(80, 50);
    for (auto [dc, weight] : {std::pair{thin.dc(), FW_NORMAL}, std::pair{thick.dc(), FW_BOLD}}) {
        UseFont f(dc, Font(gothic, -40, weight, 0, SHIFTJIS_CHARSET));
        TextOutW(dc, 2, 2, u"\u65E5", 1);
    }
    auto dark = [](const testkit::Picture& p) {
        long n = 0;
        for (COLORREF v : p.px) {
            n += 255 - GetRValue(v);
        }
        return n;
    };
    EXPECT_GT(dark(thick.Pixels()), dark(thin.Pixels()) * 11 / 10);
}

TEST_F(RealFontTest, JapaneseTextAndLinkedGlyphs)
{
    Canvas c(120, 40);
    {
        UseFont f(c.dc(), Font(u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", -20, FW_NORMAL, 0, SHIFTJIS_CHARSET));
        SIZE sz{};
        GetTextExtentPoint32W(c.dc(), u"\u65E5\u672C", 2, &sz);
        EXPECT_EQ(sz.cx, 40);
    }
    // Arial has no kana: the character comes from a linked face, with its ink and width.
    UseFont f(c.dc(), Font(u"Arial", -20));
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"\u3042", 1, &sz);
    EXPECT_GE(sz.cx, 16);
    TextOutW(c.dc(), 2, 2, u"\u3042", 1);
    EXPECT_GT(testkit::InkBox(c.Pixels()).right, 2);
}

// MS UI Gothic is the proportional face of a TrueType collection that also holds a fixed-pitch
// one: the face is chosen by its name, so "i" is narrower than "W".
TEST_F(RealFontTest, CollectionFaceIsChosenByName)
{
    Canvas c(4, 4);
    UseFont f(c.dc(), Font(u"MS UI Gothic", -20, FW_NORMAL, 0, SHIFTJIS_CHARSET));
    ASSERT_EQ(FileOf(c.dc()), "wqy-microhei.ttc") << "scripts/deps installs the fonts";
    SIZE i{}, w{}, kanji{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"i", 1, &i));
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"W", 1, &w));
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"\u65E5", 1, &kanji));
    EXPECT_LT(i.cx * 2, w.cx);
    EXPECT_EQ(kanji.cx, 20);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "set for variable pitch";
    WCHAR face[LF_FACESIZE];
    GetTextFaceW(c.dc(), LF_FACESIZE, face);
    EXPECT_EQ(std::u16string(face), u"MS UI Gothic");
}

// The "@" faces turn their full-width glyphs a quarter counter-clockwise and leave the others
// as they are; written downwards (escapement 270 degrees) the full-width ones stand upright.
// "\u4E00" is one horizontal stroke: upright its ink is wide and flat, turned it is tall and
// narrow, in the middle of its one-em cell. "-" stays a flat dash unless the line turns.
TEST_F(RealFontTest, VerticalFacesTurnFullWidthGlyphs)
{
    const std::u16string gothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    struct Case {
        std::u16string face;
        int escapement;
        const char16_t* text;
        bool tall;
    } cases[] = {
        {gothic, 0, u"\u4E00", false},   {u"@" + gothic, 0, u"\u4E00", true}, {u"@" + gothic, 2700, u"\u4E00", false},
        {gothic, 2700, u"\u4E00", true}, {u"@" + gothic, 0, u"-", false},     {u"@" + gothic, 2700, u"-", true},
    };
    for (const Case& k : cases) {
        Canvas c(100, 100);
        UseFont f(c.dc(), Font(k.face.c_str(), -40, FW_NORMAL, k.escapement, SHIFTJIS_CHARSET));
        ASSERT_EQ(FileOf(c.dc()), "ipag.ttf") << "scripts/deps installs the fonts";
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), TA_BASELINE);
        SIZE sz{};
        ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), k.text, 1, &sz));
        ASSERT_TRUE(TextOutW(c.dc(), 40, 50, k.text, 1));
        const RECT ink = testkit::InkBox(c.Pixels());
        const int w = ink.right - ink.left, h = ink.bottom - ink.top;
        const std::string what = testkit::U8(k.face.c_str()) + " " + std::to_string(k.escapement);
        EXPECT_EQ(k.tall, h > 3 * w) << what << ": " << w << " x " << h;
        EXPECT_EQ(!k.tall, w > 3 * h) << what << ": " << w << " x " << h;
        if (k.text[0] == u'\u4E00') {
            EXPECT_EQ(sz.cx, 40) << what << ": one em";
        }
        if (k.text[0] == u'\u4E00' && k.escapement == 0 && k.tall) {
            // The turned stroke stands in the middle of the cell from x 40 to 80.
            EXPECT_NEAR((ink.left + ink.right) / 2, 60, 4) << what;
            EXPECT_GT(ink.bottom, 50 - 10) << what;
            EXPECT_LT(ink.top, 50 - 25) << what;
        }
    }
}

TEST_F(RealFontTest, RotatedTextInkFollowsTheBaseline)
{
    Canvas c(60, 100);
    UseFont f(c.dc(), Font(u"Arial", -20, FW_NORMAL, 900));
    SetTextAlign(c.dc(), TA_BASELINE);
    SetBkMode(c.dc(), TRANSPARENT);
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"Hello", 5, &sz);
    ASSERT_TRUE(TextOutW(c.dc(), 30, 80, u"Hello", 5));
    RECT ink = testkit::InkBox(c.Pixels());
    // Upwards from (30, 80): the ink runs up the page for about the extent, the glyph tops to
    // the left of the baseline.
    EXPECT_LE(ink.bottom, 81);
    EXPECT_GE(ink.top, 80 - sz.cx - 1);
    EXPECT_GE(ink.bottom - ink.top, sz.cx - 4);
    EXPECT_GE(ink.left, 30 - 20);
    EXPECT_LE(ink.right, 30 + 6);
    EXPECT_LT(ink.right - ink.left, 20);
}

TEST_F(RealFontTest, EnumerationListsTheInstalledFaces)
{
    Canvas c(4, 4);
    struct Seen {
        std::vector<std::u16string> faces;
        std::vector<std::u16string> styles;
        bool allTrueType = true;
    } seen;
    auto proc = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lp) -> int {
        auto* s = reinterpret_cast<Seen*>(lp);
        s->faces.push_back(lf->lfFaceName);
        s->styles.push_back(reinterpret_cast<const ENUMLOGFONTEXW*>(lf)->elfStyle);
        s->allTrueType = s->allTrueType && (type & TRUETYPE_FONTTYPE);
        return 1;
    };
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(c.dc(), &lf, proc, reinterpret_cast<LPARAM>(&seen), 0);
    auto has = [&](const std::u16string& f) {
        return std::find(seen.faces.begin(), seen.faces.end(), f) != seen.faces.end();
    };
    EXPECT_TRUE(has(u"Arial"));
    EXPECT_TRUE(has(u"Times New Roman"));
    EXPECT_TRUE(has(u"Courier New"));
    EXPECT_TRUE(has(u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"));
    EXPECT_TRUE(has(u"@\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"));
    EXPECT_TRUE(has(u"MS UI Gothic")) << "a face of a collection";
    EXPECT_TRUE(has(u"Symbol"));
    EXPECT_FALSE(has(u"MS Shell Dlg"));  // a substitute name, not a face
    EXPECT_TRUE(seen.allTrueType);
    seen = Seen();
    std::memcpy(lf.lfFaceName, u"Arial", 12);
    EnumFontFamiliesExW(c.dc(), &lf, proc, reinterpret_cast<LPARAM>(&seen), 0);
    EXPECT_EQ(seen.styles, (std::vector<std::u16string>{u"Regular", u"Bold", u"Italic", u"Bold Italic"}));
    // Returning 0 stops the enumeration, and its result is the function's.
    auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp) -> int {
        ++*reinterpret_cast<int*>(lp);
        return 0;
    };
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesW(c.dc(), nullptr, stop, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(RealFontTest, TestsCanChangeTheFaceList)
{
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Canvas c(4, 4);
    ZPlat_GdiClearFonts();
    int count = 0;
    auto counter = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp) -> int {
        ++*reinterpret_cast<int*>(lp);
        return 1;
    };
    EnumFontFamiliesW(c.dc(), nullptr, counter, reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 0);
    {
        UseFont f(c.dc(), Font(u"Arial", -20));
        EXPECT_EQ(FileOf(c.dc()), "");  // no faces: the box font
        SIZE sz{};
        GetTextExtentPoint32W(c.dc(), u"ab", 2, &sz);
        EXPECT_EQ(sz.cx, 20);
    }
    EXPECT_FALSE(ZPlat_GdiAddFont(u"Test Face", "/no/such/file.ttf", FW_NORMAL, FALSE, ANSI_CHARSET));
    ASSERT_TRUE(ZPlat_GdiAddFont(u"Test Face", dejavu, FW_NORMAL, FALSE, ANSI_CHARSET));
    EnumFontFamiliesW(c.dc(), nullptr, counter, reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 1);
    UseFont f(c.dc(), Font(u"Anything", -20));
    EXPECT_EQ(FileOf(c.dc()), "DejaVuSans.ttf");
    ZPlat_GdiResetFonts();
    EXPECT_EQ(FileOf(c.dc()), "LiberationSans-Regular.ttf");
}

TEST_F(RealFontTest, DefaultGuiFontFollowsTheLanguage)
{
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");
    EXPECT_EQ(lf.lfHeight, -11);
    ZPlat_SetUserLocale(0x0411);
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS UI Gothic");
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
}

}  // namespace
