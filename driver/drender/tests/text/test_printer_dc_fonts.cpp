// The sample model's fonts as an application sees them on a printer DC: the rendering core keeps
// its resident faces for substitution and reports no device font to GDI, so the font mapper
// offers and realises only the machine's faces, also for a resident family's name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drender/tests/print_app.h"

namespace {

struct Listed {
    std::u16string face;
    DWORD type;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam)
{
    reinterpret_cast<std::vector<Listed>*>(lParam)->push_back({lf->lfFaceName, type});
    return 1;
}

class PrinterDcFonts : public printapp::PrintAppTest {};

TEST_F(PrinterDcFonts, NoDeviceFontIsOffered)
{
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::vector<Listed> all;
    EnumFontFamiliesExW(dc, &lf, Collect, reinterpret_cast<LPARAM>(&all), 0);
    ASSERT_FALSE(all.empty());
    for (const Listed& l : all) {
        EXPECT_NE(l.type, static_cast<DWORD>(DEVICE_FONTTYPE)) << std::string(l.face.begin(), l.face.end());
    }
    // Resident families of the font library: the machine's face stands in, as TrueType.
    struct Case {
        const char16_t* face;
        const char16_t* realised;
    };
    const Case cases[] = {{u"Arial", u"Arial"}, {u"Albertus Extra", u"Arial"}, {u"Courier", u"Courier New"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)));
        HFONT font = CreateFontW(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEVICE_PRECIS, 0, 0, 0, c.face);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc, &tm));
        EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
        EXPECT_EQ(tm.tmPitchAndFamily & TMPF_DEVICE, 0);
        WCHAR name[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, name);
        EXPECT_EQ(std::u16string(name), std::u16string(c.realised));
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EXPECT_TRUE(DeleteDC(dc));
}

// A page starts with no font set (BeginPage resets the graphics state): text on every page comes
// after a SetFont of that page, for a resident face taking the machine face's place and for a
// downloaded one alike.
TEST_F(PrinterDcFonts, EveryPageSetsItsOwnFont)
{
    for (const char16_t* face : {u"Courier New", u"DejaVu Sans"}) {
        SCOPED_TRACE(std::string(face, face + std::char_traits<char16_t>::length(face)));
        const std::string bytes = Print(3, [face](HDC dc, int page) {
            HFONT font = CreateFontW(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
            HGDIOBJ old = SelectObject(dc, font);
            const std::u16string text = u"page " + std::u16string(1, static_cast<char16_t>(u'1' + page));
            EXPECT_TRUE(TextOutW(dc, 100, 100, text.c_str(), static_cast<int>(text.size())));
            SelectObject(dc, old);
            DeleteObject(font);
        });
        const pxl::Job job = Parse(bytes);
        int pages = 0, texts = 0;
        bool fontSet = false;
        for (const pxl::Operator& op : job.stream.ops) {
            if (op.Name() == "BeginPage") {
                ++pages;
                fontSet = false;
            } else if (op.Name() == "SetFont") {
                fontSet = true;
            } else if (op.Name() == "Text") {
                ++texts;
                EXPECT_TRUE(fontSet) << "page " << pages << ":\n" << pxl::Listing(job.stream);
            }
        }
        EXPECT_EQ(pages, 3);
        EXPECT_EQ(texts, 3);
        // One SetFont a page: the text of one page in one font sets it once.
        EXPECT_EQ(job.stream.All("SetFont").size(), 3u);
    }
}

}  // namespace
