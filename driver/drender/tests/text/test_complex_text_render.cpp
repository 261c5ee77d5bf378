// Text of complex scripts printed through a printer DC of the sample model and rendered back by
// the test-side interpreter of tools/pxl, against the same page drawn on a memory DC: a Hebrew word
// as large as a watermark and turned by 45 degrees, Hebrew with digits, Arabic joined, Hangul and an
// emoji in Arial (from the faces that have them), and Chinese characters the Japanese face lacks.
// The engine hands the renderer such text as glyph indices of each face; the page is printed with
// TrueType outlines downloaded (also with the settings' font substitution on, which leaves glyph
// indices alone) and with the engine's glyph bitmaps downloaded. The pictures are left in
// <build>/pictures/drender.
//
// Each run arrives in visual order: a job whose Hebrew run is turned back to the order it was
// typed in must fall outside the tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "drender/tests/render_compare.h"
#include "drender/tests/text/text_page_test.h"
#include "platctl/gdi_control.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

const rendertest::Tolerance kTolerance{};

using textpage::kHeight;
using textpage::kWidth;

HFONT MakeFont(const char16_t* face, int height, int escapement = 0, BYTE charset = DEFAULT_CHARSET)
{
    return CreateFontW(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, charset, 0, 0, NONANTIALIASED_QUALITY, 0,
                       face);
}

void Line(HDC dc, int x, int y, const std::u16string& text)
{
    TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
}

// "draft" in Hebrew, as a watermark would print it.
const std::u16string kDraft = u"\u05D8\u05D9\u05D5\u05D8\u05D4";

void DrawComplexPage(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 260, 450));
        Line(dc, 500, 1100, kDraft);
    }
    testkit::UseFont f(dc, MakeFont(u"Arial", 80));
    Line(dc, 40, 40, u"\u05E9\u05DC\u05D5\u05DD 2024 (\u05E2\u05D5\u05DC\u05DD)");  // Hebrew, digits, brackets
    Line(dc, 40, 170, u"\u0633\u0644\u0627\u0645 \u0643\u062A\u0628");              // Arabic, joined
    Line(dc, 40, 300, u"\uD55C\uAD6D\uC5B4 \U0001F44D \U0001F600");                 // Hangul, two emoji
    testkit::UseFont jp(dc, MakeFont(u"MS Gothic", 80, 0, SHIFTJIS_CHARSET));
    Line(dc, 1000, 40, u"\u6211\u4EEC\u8BF4\u6C49\u8BED");  // Chinese the Japanese face lacks
}

using ComplexTextRender = textpage::TextPageTest;

// The codes of a Text operator's TextData.
std::vector<double>* Codes(pxl::Operator& op)
{
    for (pxl::Attribute& a : op.attributes) {
        if (a.id == pxl::AttributeId("TextData")) {
            return &a.value.elements;
        }
    }
    return nullptr;
}

TEST_F(ComplexTextRender, ComplexScriptsPrintAsTheMemoryDcDrawsThem)
{
    ReadDevice();
    ASSERT_EQ(dpi, 600);
    testkit::Canvas canvas(kWidth, kHeight);
    ZPlat_GdiTakeMissingCharacters(nullptr, 0);
    DrawComplexPage(canvas.dc());
    EXPECT_EQ(ZPlat_GdiTakeMissingCharacters(nullptr, 0), 0) << "every character has a face";
    EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "drender", "complex-text-memory-dc").empty());
    const testkit::Picture expected = canvas.Pixels();

    // The Hebrew watermark word's glyphs in the order typed, which the job must not hold.
    std::vector<double> typed;
    {
        testkit::UseFont f(canvas.dc(), MakeFont(u"Arial", 260, 450));
        std::vector<WORD> gi(kDraft.size());
        ASSERT_EQ(GetGlyphIndicesW(canvas.dc(), reinterpret_cast<LPCWSTR>(kDraft.c_str()), 5, gi.data(), 0), 5u);
        typed.assign(gi.begin(), gi.end());
    }
    const struct Way {
        const char* name;
        BYTE trueTypeFont, download;
    } ways[] = {{"outline", 1, 1}, {"substituted", 0, 1}, {"bitmap", 1, 2}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::vector<BYTE> dm = FontDevMode(way.trueTypeFont, way.download);
        const pxl::Job job = Parse(Print(
            1, [](HDC dc, int) { DrawComplexPage(dc); }, reinterpret_cast<const DEVMODEW*>(dm.data())));
        const std::vector<testkit::Picture> rendered =
            Render(job.stream, (std::string("complex-text-") + way.name).c_str());
        ASSERT_EQ(rendered.size(), 1u);
        const rendertest::Difference d = rendertest::Compare(rendered[0], expected, kTolerance);
        EXPECT_GT(d.inked, 40000);
        EXPECT_TRUE(d.Within(kTolerance)) << d.differing << " of " << d.inked << " inked pixels differ; pictures in "
                                          << testkit::PictureDir("drender");

        // The watermark word printed in the order it was typed.
        pxl::Stream turned;
        turned.header = job.stream.header;
        bool found = false;
        for (pxl::Operator op : job.stream.ops) {
            std::vector<double>* codes = op.Name() == "Text" ? Codes(op) : nullptr;
            if (codes && std::vector<double>(codes->rbegin(), codes->rend()) == typed) {
                std::reverse(codes->begin(), codes->end());
                found = true;
            }
            turned.ops.push_back(op);
        }
        ASSERT_TRUE(found) << "the word's glyphs in visual order";
        const std::vector<testkit::Picture> damaged = Render(turned, nullptr);
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_FALSE(rendertest::Compare(damaged[0], expected, kTolerance).Within(kTolerance))
            << "the word in typed order is within the tolerance";
    }
}

// Lines of plain text and lines laid out as complex text in one face, one after another: the
// engine hands the two kinds of text over with a font object each, so the job downloads the face
// once for its characters and once for its glyphs, whatever the number of lines.
TEST_F(ComplexTextRender, PlainAndLaidOutLinesDownloadEachFontOnce)
{
    const std::vector<BYTE> dm = FontDevMode(1, 1);
    const pxl::Job job = Parse(Print(
        1,
        [](HDC dc, int) {
            testkit::UseFont f(dc, MakeFont(u"Courier New", 60));
            for (int i = 0; i < 10; ++i) {
                Line(dc, 40, 40 + 140 * i, u"plain text");
                Line(dc, 40, 110 + 140 * i, u"\u05E2\u05D1\u05E8\u05D9\u05EA");  // "Hebrew"
            }
        },
        reinterpret_cast<const DEVMODEW*>(dm.data())));
    EXPECT_EQ(job.stream.All("BeginFontHeader").size(), 2u);
    EXPECT_LE(job.stream.All("RemoveFont").size(), 2u) << "none but at the end";
    EXPECT_EQ(job.stream.All("Text").size(), 20u);
}

}  // namespace
