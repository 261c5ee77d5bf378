// A page of text printed through a printer DC of the sample model and rendered back by the
// test-side interpreter of tools/pxl, against the same page drawn on a memory DC: Latin text in
// three faces and sizes, Japanese text, text turned by 45 and 90 degrees, bold and italic,
// underlined and struck-out text, symbol-font text, text by glyph index and text on an opaque
// rectangle. The page is printed three ways: with the
// settings' font substitution (resident fonts), with TrueType outlines downloaded, and with the
// engine's glyph bitmaps downloaded. Letters outside code page 1252 are printed under both ANSI
// code pages. The pictures are left in <build>/pictures/drender.
//
// The comparison is made at the printer's resolution over the part of the page that holds the
// text (both sides draw without anti-aliasing). A pixel differs when a colour channel is off by
// more than 64 and its colour is not found within one pixel in the other picture; resident fonts
// are drawn by the interpreter with the face the platform's GDI chooses for them, at the size the
// device is told, so glyph edges may fall a pixel apart. Each damaged job of the fault table
// (text moved, advances lost, the font size or the angle wrong) must fall outside the tolerance.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "drender/tests/render_compare.h"
#include "drender/tests/text/text_page_test.h"
#include "platctl/control.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

// Channels off by up to 64, 1 % of the inked pixels.
const rendertest::Tolerance kTolerance{};

using textpage::kHeight;
using textpage::kWidth;

// A font drawn without anti-aliasing (as the interpreter draws).
HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0,
               BYTE charset = DEFAULT_CHARSET, BYTE italic = 0, BYTE lines = 0)
{
    return CreateFontW(height, 0, escapement, escapement, weight, italic, lines, lines, charset, 0, 0,
                       NONANTIALIASED_QUALITY, 0, face);
}

// The page, in the printable area's pixels at 600 dots an inch.
void DrawTextPage(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 70));
        TextOutW(dc, 40, 40, u"Latin text, Arial 70", 20);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Times New Roman", 110));
        TextOutW(dc, 40, 140, u"Times New Roman 110", 19);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Courier New", 50));
        TextOutW(dc, 40, 290, u"Courier New: 0123456789", 23);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 80, FW_BOLD));
        TextOutW(dc, 40, 370, u"Bold Arial", 10);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 80, FW_NORMAL, 0, DEFAULT_CHARSET, 1));
        TextOutW(dc, 700, 370, u"Italic Arial", 12);
    }
    {
        // MS Gothic, by its Japanese name.
        testkit::UseFont f(dc, MakeFont(u"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", 90, FW_NORMAL, 0, SHIFTJIS_CHARSET));
        TextOutW(dc, 40, 490, u"\x65E5\x672C\x8A9E\x306E\x6587\x5B57 ABC", 10);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 70, FW_NORMAL, 450));
        TextOutW(dc, 200, 1150, u"Turned 45", 9);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Times New Roman", 70, FW_NORMAL, 900));
        TextOutW(dc, 1700, 1250, u"Turned 90", 9);
    }
    {
        // Underline and strike-out: two extra rectangles.
        testkit::UseFont f(dc, MakeFont(u"Arial", 60, FW_NORMAL, 0, DEFAULT_CHARSET, 0, 1));
        TextOutW(dc, 40, 640, u"Underlined, struck", 18);
    }
    {
        // A symbol font: the resident Symbol takes the low byte of each code.
        testkit::UseFont f(dc, MakeFont(u"Symbol", 70, FW_NORMAL, 0, SYMBOL_CHARSET));
        TextOutW(dc, 40, 760, u"abgdp", 5);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 60));
        WORD glyphs[6] = {};
        ASSERT_EQ(GetGlyphIndicesW(dc, u"Glyphs", 6, glyphs, 0), 6u);
        ExtTextOutW(dc, 900, 620, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 6, nullptr);
    }
    {
        testkit::UseFont f(dc, MakeFont(u"Arial", 60));
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(160, 160, 160));
        const RECT box{880, 760, 1500, 880};
        ExtTextOutW(dc, 900, 780, ETO_OPAQUE, &box, u"On grey", 7, nullptr);
        SetBkMode(dc, TRANSPARENT);
    }
}

class TextRender : public textpage::TextPageTest {
protected:
    testkit::Picture MemoryDcPicture()
    {
        testkit::Canvas canvas(kWidth, kHeight);
        DrawTextPage(canvas.dc());
        EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "drender", "text-page-memory-dc").empty());
        return canvas.Pixels();
    }
};

struct Way {
    const char* name;
    BYTE trueTypeFont;  // 0: the substitution table applies
    BYTE download;      // 2: bitmaps
    int residentFonts;  // SetFont with a resident name: at least this many
    int fontHeaders;    // fonts downloaded: at least this many
};

struct Fault {
    const char* name;
    bool scalableOnly;  // bitmap glyphs keep their size whatever CharSize says
    // Changes an operator; true when it is to be dropped.
    std::function<bool(pxl::Operator&)> apply;
};

// Sets every element of the named attribute of the operator.
void SetAttr(pxl::Operator& op, const char* name, const std::function<double(double)>& change)
{
    for (pxl::Attribute& a : op.attributes) {
        if (a.id == pxl::AttributeId(name)) {
            for (double& e : a.value.elements) {
                e = change(e);
            }
        }
    }
}

TEST_F(TextRender, APageOfTextMatchesTheMemoryDcDrawingInEachWay)
{
    ReadDevice();
    ASSERT_EQ(dpi, 600);
    const testkit::Picture expected = MemoryDcPicture();

    const Way ways[] = {
        {"resident", 0, 1, 5, 0},
        {"outline", 1, 1, 0, 5},
        {"bitmap", 1, 2, 0, 5},
    };
    const std::vector<Fault> faults = {
        {"text moved 12 dots right", false,
         [](pxl::Operator& op) {
             for (pxl::Attribute& a : op.attributes) {
                 if (op.Name() == "SetCursor" && a.id == pxl::AttributeId("Point") && !a.value.elements.empty()) {
                     a.value.elements[0] += 12;
                 }
             }
             return false;
         }},
        {"advances lost", false,
         [](pxl::Operator& op) {
             if (op.Name() == "Text") {
                 SetAttr(op, "XSpacingData", [](double) { return 0.0; });
                 SetAttr(op, "YSpacingData", [](double) { return 0.0; });
             }
             return false;
         }},
        {"advances a fifth too wide", false,
         [](pxl::Operator& op) {
             if (op.Name() == "Text") {
                 SetAttr(op, "XSpacingData", [](double v) { return v * 6 / 5; });
             }
             return false;
         }},
        {"underline, strike-out and opaque rectangles dropped", false,
         [](pxl::Operator& op) { return op.Name() == "Rectangle"; }},
        {"fonts a fifth too large", true,
         [](pxl::Operator& op) {
             if (op.Name() == "SetFont") {
                 SetAttr(op, "CharSize", [](double v) { return v * 6 / 5; });
             }
             return false;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::vector<BYTE> dm = FontDevMode(way.trueTypeFont, way.download);
        const std::string bytes = Print(
            1, [](HDC dc, int) { DrawTextPage(dc); }, reinterpret_cast<const DEVMODEW*>(dm.data()));
        const pxl::Job job = Parse(bytes);
        int resident = 0;
        for (const pxl::Operator* op : job.stream.All("SetFont")) {
            const pxl::Attribute* name = op->Find(pxl::AttributeId("FontName"));
            ASSERT_NE(name, nullptr);
            resident += name->value.bytes.rfind("BP", 0) != 0;
        }
        EXPECT_GE(resident, way.residentFonts);
        EXPECT_GE(int(job.stream.All("BeginFontHeader").size()), way.fontHeaders);
        EXPECT_GE(job.stream.All("Text").size(), 10u);

        const std::string pictureName = std::string("text-page-") + way.name;
        const std::vector<testkit::Picture> rendered = Render(job.stream, pictureName.c_str());
        ASSERT_EQ(rendered.size(), 1u);
        const rendertest::Difference d = rendertest::Compare(rendered[0], expected, kTolerance);
        EXPECT_GT(d.inked, 50000);
        EXPECT_TRUE(d.Within(kTolerance)) << d.differing << " of " << d.inked << " inked pixels differ; pictures in "
                                          << testkit::PictureDir("drender");
        for (const Fault& f : faults) {
            if (f.scalableOnly && way.download == 2) {
                continue;
            }
            pxl::Stream changed;
            changed.header = job.stream.header;
            for (pxl::Operator op : job.stream.ops) {
                if (!f.apply(op)) {
                    changed.ops.push_back(op);
                }
            }
            const std::vector<testkit::Picture> damaged = Render(changed, nullptr);
            ASSERT_EQ(damaged.size(), 1u);
            EXPECT_FALSE(rendertest::Compare(damaged[0], expected, kTolerance).Within(kTolerance))
                << f.name << ": within the tolerance";
        }
    }
}

// Letters outside code page 1252 (Greek, Cyrillic, the square root, less-or-equal and an arrow)
// in faces the settings substitute by resident fonts, under the ANSI code pages 1252 and 932: a
// string that holds one keeps its TrueType font, downloaded, with its own codes in the text; a
// string of code page 1252 with the euro sign goes to the resident font as 1252 codes. Either
// prints as the memory DC draws it.
TEST_F(TextRender, LettersOutsideTheCodePagePrintInTheirTrueTypeFont)
{
    ReadDevice();
    struct Line {
        const char16_t* face;
        BYTE charset;
        std::u16string text;
        bool resident;
    };
    const Line lines[] = {
        {u"Arial", DEFAULT_CHARSET, u"\x0391\x03BB\x03C6\x03AC\x03B2\x03B7\x03C4\x03BF \x03A9\x03C8 \x03B1\x03B2\x03B3",
         false},
        {u"Times New Roman", ANSI_CHARSET, u"\x041A\x0438\x0440\x0438\x043B\x043B\x0438\x0446\x0430 \x0416\x0429\x042F",
         false},
        {u"Courier New", ANSI_CHARSET,
         u"\x221A"
         u"2 \x2264 3 \x2192 x",
         false},
        {u"Arial", ANSI_CHARSET, u"Greek \x03C0 and 5 \x20AC", false},
        {u"Arial", ANSI_CHARSET, u"Price: 5 \x20AC, caf\x00E9", true},
    };
    const auto draw = [&](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        for (size_t i = 0; i < std::size(lines); ++i) {
            testkit::UseFont f(dc, MakeFont(lines[i].face, 80, FW_NORMAL, 0, lines[i].charset));
            TextOutW(dc, 40, 40 + 140 * static_cast<int>(i), reinterpret_cast<LPCWSTR>(lines[i].text.c_str()),
                     static_cast<int>(lines[i].text.size()));
        }
    };
    for (const UINT codePage : {1252u, 932u}) {
        SCOPED_TRACE(codePage);
        ASSERT_TRUE(ZPlat_SetAnsiCodePage(codePage));
        testkit::Canvas canvas(kWidth, kHeight);
        draw(canvas.dc());
        const std::string name = "text-outside-the-code-page-" + std::to_string(codePage);
        EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "drender", name + "-memory-dc").empty());
        const pxl::Job job = Parse(Print(1, [&](HDC dc, int) { draw(dc); }));

        // Each Text with the font set before it.
        std::string font;
        size_t line = 0;
        for (const pxl::Operator& op : job.stream.ops) {
            if (op.Name() == "SetFont") {
                font = op.Find(pxl::AttributeId("FontName"))->value.bytes;
            }
            if (op.Name() != "Text") {
                continue;
            }
            ASSERT_LT(line, std::size(lines));
            const Line& l = lines[line++];
            SCOPED_TRACE(testkit::U8(l.text));
            const pxl::Value& data = op.Find(pxl::AttributeId("TextData"))->value;
            if (l.resident) {
                EXPECT_NE(font.rfind("BP", 0), 0u) << "a resident font: " << font;
                EXPECT_EQ(data.bytes, "Price: 5 \x80, caf\xE9") << "code page 1252";
            } else {
                EXPECT_EQ(font.rfind("BP", 0), 0u) << "downloaded: " << font;
                std::u16string codes;
                for (double c : data.elements) {
                    codes.push_back(static_cast<char16_t>(c));
                }
                EXPECT_EQ(testkit::U8(codes), testkit::U8(l.text));
            }
        }
        EXPECT_EQ(line, std::size(lines));

        const std::vector<testkit::Picture> rendered = Render(job.stream, (name + "-job").c_str());
        ASSERT_EQ(rendered.size(), 1u);
        const rendertest::Difference d = rendertest::Compare(rendered[0], canvas.Pixels(), kTolerance);
        EXPECT_GT(d.inked, 20000);
        EXPECT_TRUE(d.Within(kTolerance)) << d.differing << " of " << d.inked << " inked pixels differ; pictures in "
                                          << testkit::PictureDir("drender");
    }
}

}  // namespace
