// Tab texts of the per-page setting list, printed the way an application prints (CreateDCW,
// StartDocW, GDI drawing, EndPage, EndDoc) on a printer of the sample model whose settings turn
// the list on: the printer interface draws the tab strip and text at each page end through the
// renderer's tab escapes, and the job is read back by the stream reader and rendered by the
// test-side interpreter. The pictures are left in <build>/pictures/drender.
//
// Tab paper of these jobs: an A4 sheet (2100 x 2970) with a 20 mm strip from 190 mm, five tabs, 10
// mm above and below, 2 mm gaps: tabW 200, tabH (2970 - 280) / 5 = 538, pitch 558, so tab 1 is
// the cell from y 100 to 638 and tab 3 from 1216 to 1754 (0.1 mm on the physical page). Every page
// the application draws has a black bar across the printable width at y 1400-1500, through tab
// 3's cell, which holds no text: where the strip was blanked the bar is white.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/per_page_store.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "drender/tests/print_app.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

using PfnGetCompanyName = BOOL(WINAPI*)(LPWSTR, DWORD);

constexpr int kListNumber = 2;
constexpr int kRenderDpi = 150;

// 0.1 mm on the physical page to pixels of the rendered picture.
int ToPicture(int tenthMm) { return tenthMm * kRenderDpi / 254; }

ISPERPAGE TabRow(const char16_t* pages, LONG printType, const char16_t* text)
{
    ISPERPAGE r{};
    std::memcpy(r.szPageNumber, pages, std::char_traits<char16_t>::length(pages) * sizeof(WCHAR));
    r.nPrintType = printType;
    r.fgUseTabPaper = 1;
    std::memcpy(r.TabText.szText, text, std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    r.TabText.nOrient = 1;
    r.TabText.nPositionH = 1;
    r.TabText.nPositionV = 1;
    std::memcpy(r.TabText.szFontName, u"Arial", 5 * sizeof(WCHAR));
    r.TabText.nStyle = 1;
    r.TabText.dwSize = 14;
    return r;
}

struct Box {
    int left, top, right, bottom;  // pixels of the picture, right and bottom excluded
};

long long InkIn(const testkit::Picture& p, const Box& b)
{
    long long n = 0;
    for (int y = std::max(0, b.top); y < std::min(p.height, b.bottom); ++y) {
        for (int x = std::max(0, b.left); x < std::min(p.width, b.right); ++x) {
            n += (p.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    }
    return n;
}

class PrintTabs : public printapp::PrintAppTest {
protected:
    void SetUp() override
    {
        PrintAppTest::SetUp();
        HANDLE printer = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer, nullptr);
        ASSERT_TRUE(GetDriverNameByHandle(printer, driverName_, 260));
        ClosePrinter(printer);
        HMODULE u = LoadLibraryW(testkit::W(testkit::DriverDir() + "/ZUNTAR_U.DLL").c_str());
        ASSERT_NE(u, nullptr);
        auto company = reinterpret_cast<PfnGetCompanyName>(GetProcAddress(u, "GetCompanyName"));
        ASSERT_NE(company, nullptr);
        ASSERT_TRUE(company(vendor_, 260));
        FreeLibrary(u);
    }

    void StoreList(const std::vector<ISPERPAGE>& rows)
    {
        INTERSHEETLIST list{};
        std::memcpy(list.szListName, u"Chapters", 8 * sizeof(WCHAR));
        std::vector<ISPERPAGE> copy = rows;
        list.dwCount = static_cast<DWORD>(copy.size());
        list.pPages = copy.data();
        list.TabPaper.nPaperSize = 9;
        list.TabPaper.sizPaper_cx = 2100;
        list.TabPaper.sizPaper_cy = 2970;
        list.TabPaper.ofsHorzTab = 1900;
        list.TabPaper.nNumberOfTab = 5;
        list.TabPaper.nSpaceAbove = 10;
        list.TabPaper.nSpaceBelow = 10;
        list.TabPaper.nGap = 2;
        list.TabPaper.nTextPosition = 0;
        std::u16string printer = kPrinter;
        ASSERT_TRUE(WriteInterSheetList(vendor_, printer.c_str(), driverName_, kListNumber, &list));
        list.pPages = nullptr;
        handOver_.assign(reinterpret_cast<const char*>(&list), sizeof list);
        handOver_.append(reinterpret_cast<const char*>(copy.data()), copy.size() * sizeof(ISPERPAGE));
    }

    std::vector<BYTE> ListDevMode()
    {
        return EditedDevMode([](DOCDMODE& d) {
            d.oemDev.CoverMFP.bUsePerPageSet = 1;
            d.oemDev.CoverMFP.nPerPageList = kListNumber;
        });
    }

    // Three pages with the black bar.
    std::string PrintThreePages(const std::vector<BYTE>& devmode, const char16_t* name)
    {
        return Print(
            3,
            [this](HDC dc, int page) {
                // The renderer's copy of the list, as the job hand-off at the document's start gives it.
                if (page == 0) {
                    EXPECT_EQ(ExtEscape(dc, static_cast<int>(ESC_SETINTERSHEETLIST), static_cast<int>(handOver_.size()),
                                        handOver_.data(), 0, nullptr),
                              1);
                }
                const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
                const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
                RECT bar{0, 1400 * dpi / 254 - offsetY, GetDeviceCaps(dc, HORZRES), 1500 * dpi / 254 - offsetY};
                FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            },
            reinterpret_cast<const DEVMODEW*>(devmode.data()), name);
    }

    std::vector<testkit::Picture> Render(const std::string& bytes, const std::string& pictureName)
    {
        pxl::Job job = Parse(bytes);
        pxl::RenderOptions options;
        options.dpi = kRenderDpi;
        std::vector<testkit::Picture> pictures;
        const pxl::RenderResult r = pxl::Render(job.stream, options, [&](int page, HDC dc) {
            pictures.push_back(testkit::Capture(dc));
            EXPECT_FALSE(testkit::SavePicture(dc, "drender", pictureName + "-" + std::to_string(page + 1)).empty());
        });
        EXPECT_TRUE(r.ok) << r.error;
        for (const auto& [op, count] : r.skipped) {
            ADD_FAILURE() << "operator not drawn: " << op << " x" << count;
        }
        return pictures;
    }

    // The stream reader's listing of the job (its exit status in *status).
    std::string Pxldump(const std::string& bytes, const std::string& name, int* status)
    {
        const std::string file = testkit::PictureDir("drender") + "/" + name + ".pxl";
        testkit::WriteFileBytes(file, bytes);
        return printapp::PxldumpListing(file, status);
    }

    WCHAR vendor_[260] = {};
    WCHAR driverName_[260] = {};
    std::string handOver_;  // the list as ESC_SETINTERSHEETLIST carries it
};

// Areas of a rendered page, in its pixels.
const Box kStrip{ToPicture(1900), 0, ToPicture(2100), ToPicture(2970)};
const Box kTab1{ToPicture(1900), ToPicture(100), ToPicture(2100), ToPicture(638)};
const Box kBarInStrip{ToPicture(1900) + 2, ToPicture(1400) + 2, ToPicture(2060), ToPicture(1500) - 2};
const Box kBarBeforeStrip{ToPicture(300), ToPicture(1400) + 2, ToPicture(1800), ToPicture(1500) - 2};

// The strip of a tabbed page: blank but for ink in tab 1's cell.
void ExpectTabbedStrip(const testkit::Picture& page)
{
    const long long inStrip = InkIn(page, kStrip);
    const long long inTab1 = InkIn(page, kTab1);
    EXPECT_GT(inTab1, 100) << "the tab text is drawn in tab 1's cell";
    EXPECT_EQ(inStrip, inTab1) << "no ink in the strip outside tab 1's cell";
}

// A tab sheet of its own: the tab text in tab 1's cell, and nothing else.
void ExpectOnlyTheTabText(const testkit::Picture& tabSheet)
{
    ExpectTabbedStrip(tabSheet);
    const RECT ink = testkit::InkBox(tabSheet);
    EXPECT_GE(ink.left, kTab1.left) << "nothing but the tab text on the tab sheet";
    EXPECT_GE(ink.top, kTab1.top);
    EXPECT_LE(ink.right, kTab1.right);
    EXPECT_LE(ink.bottom, kTab1.bottom);
}

// A page printed on tab paper (print type 1, page 2): its strip is blanked over the application's
// drawing and holds the tab text; the pages around it keep the bar across the strip.
TEST_F(PrintTabs, TabTextOnThePageItself)
{
    StoreList({TabRow(u"2", 1, u"Tab 2")});
    const std::string bytes = PrintThreePages(ListDevMode(), u"Tab on the page");
    const std::vector<testkit::Picture> pages = Render(bytes, "tab-on-page");
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const testkit::Picture& page = pages[i];
        const long long bar = static_cast<long long>(kBarBeforeStrip.right - kBarBeforeStrip.left) *
                              (kBarBeforeStrip.bottom - kBarBeforeStrip.top);
        EXPECT_EQ(InkIn(page, kBarBeforeStrip), bar) << "the application's bar";
        if (i == 1) {
            EXPECT_EQ(InkIn(page, kBarInStrip), 0) << "the strip is blanked over the bar";
            ExpectTabbedStrip(page);
        } else {
            EXPECT_EQ(InkIn(page, kTab1), 0) << "no tab text";
            EXPECT_GT(InkIn(page, kBarInStrip), 0) << "the bar crosses the strip";
        }
    }
}

// The application's job: three pages and a cover tab (a tab sheet of its own after page 1, print
// type 0). The stream reader takes the job, the tab sheet goes on tab paper and holds the tab text
// alone.
TEST_F(PrintTabs, ApplicationJobWithACoverTab)
{
    StoreList({TabRow(u"1", 0, u"Cover\r\nTab")});
    const std::string bytes = PrintThreePages(ListDevMode(), u"Cover tab");
    int status = 0;
    const std::string listing = Pxldump(bytes, "cover-tab", &status);
    EXPECT_EQ(status, 0) << listing;
    EXPECT_NE(listing.find("EndSession"), std::string::npos) << listing;

    // The tab sheet goes on the tab paper in its own size (the sample model names no media size
    // for "A4TAB": 2100 x 2970 tenths of a millimetre), the pages on the document's paper (Letter,
    // MediaSize 0).
    std::vector<std::string> media;
    const pxl::Job job = Parse(bytes);
    for (const pxl::Operator* op : job.stream.All("BeginPage")) {
        const pxl::Attribute* size = op->Find(pxl::AttributeId("MediaSize"));
        const pxl::Attribute* custom = op->Find(pxl::AttributeId("CustomMediaSize"));
        const pxl::Attribute* units = op->Find(pxl::AttributeId("CustomMediaSizeUnits"));
        media.push_back(size     ? "size " + std::to_string(size->value.Int(0))
                        : custom ? "custom " + std::to_string(custom->value.Int(0)) + " x " +
                                       std::to_string(custom->value.Int(1)) + " unit " +
                                       std::to_string(units ? units->value.Int(0) : -1)
                                 : "none");
    }
    EXPECT_EQ(media, (std::vector<std::string>{"size 0", "custom 2100 x 2970 unit 2", "size 0", "size 0"}));

    const std::vector<testkit::Picture> pages = Render(bytes, "cover-tab");
    ASSERT_EQ(pages.size(), 4u) << "three pages and the tab sheet";
    const testkit::Picture& tabSheet = pages[1];
    ExpectOnlyTheTabText(tabSheet);
    for (size_t i : {size_t{0}, size_t{2}, size_t{3}}) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(InkIn(pages[i], kTab1), 0) << "the application's pages carry no tab text";
        EXPECT_GT(InkIn(pages[i], kBarInStrip), 0);
    }
}

// The application job: three pages under a tiled, rotated, framed blue watermark and a
// cover tab. Every page the application drew carries the watermark over all of it (ink of the
// watermark's colour in each quarter of the page); the tab sheet carries the tab text alone.
TEST_F(PrintTabs, ApplicationJobWithAWatermarkAndACoverTab)
{
    StoreList({TabRow(u"1", 0, u"Cover\r\nTab")});
    std::vector<BYTE> dm = EditedDevMode([](DOCDMODE& d) {
        d.oemDev.CoverMFP.bUsePerPageSet = 1;
        d.oemDev.CoverMFP.nPerPageList = kListNumber;
        d.oemDev.nColorMode = 0;
        d.oemDev.bWmk = 1;
        WMINFO& wm = d.oemDev.WmkInfo;
        std::memset(wm.szWmkStr, 0, sizeof wm.szWmkStr);
        std::memcpy(wm.szWmkStr, u"DRAFT", 5 * sizeof(WCHAR));
        std::memset(wm.szFontName, 0, sizeof wm.szFontName);
        std::memcpy(wm.szFontName, u"Arial", 5 * sizeof(WCHAR));
        wm.nStyle = 1;
        wm.wSize = 48;
        wm.crColor = RGB(0, 0, 255);
        wm.nAngle = 30;
        wm.ptWmkPos = POINT{0, 0};
        wm.wFrame = 3;
        wm.bFstPg = 0;
        wm.bMultiStamp = 1;
    });
    const std::string bytes = PrintThreePages(dm, u"Watermark and cover tab");
    int status = 0;
    const std::string listing = Pxldump(bytes, "watermark-cover-tab", &status);
    EXPECT_EQ(status, 0) << listing;

    const std::vector<testkit::Picture> pages = Render(bytes, "watermark-cover-tab");
    ASSERT_EQ(pages.size(), 4u) << "three pages and the tab sheet";
    auto blue = [](const testkit::Picture& p, const Box& b) {
        long long n = 0;
        for (int y = std::max(0, b.top); y < std::min(p.height, b.bottom); ++y) {
            for (int x = std::max(0, b.left); x < std::min(p.width, b.right); ++x) {
                const COLORREF c = p.At(x, y);
                n += GetBValue(c) > 192 && GetRValue(c) < 64 && GetGValue(c) < 64;
            }
        }
        return n;
    };
    for (size_t i : {size_t{0}, size_t{2}, size_t{3}}) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const testkit::Picture& page = pages[i];
        const int w = page.width;
        const int h = page.height;
        for (const Box& quarter :
             {Box{0, 0, w / 2, h / 2}, Box{w / 2, 0, w, h / 2}, Box{0, h / 2, w / 2, h}, Box{w / 2, h / 2, w, h}}) {
            EXPECT_GT(blue(page, quarter), 500)
                << "watermark in the quarter from " << quarter.left << ", " << quarter.top;
        }
    }
    const testkit::Picture& tabSheet = pages[1];
    EXPECT_EQ(blue(tabSheet, Box{0, 0, tabSheet.width, tabSheet.height}), 0) << "no watermark on the tab sheet";
    ExpectOnlyTheTabText(tabSheet);
}

// A cover tab of a document on a paper narrower or shorter than the tab sheet (the tab sheet of
// this list is A4, its strip from 190 mm): the printer interface draws the tab on the document's
// page, whose surface is that paper's printable area, so the strip and the text must land there to
// reach the tab sheet at all. The tab sheet carries its text in tab 1's cell, and nothing else.
TEST_F(PrintTabs, TabSheetsOfDocumentsOnSmallerPapersCarryTheirText)
{
    struct Body {
        const char* name;
        short paper;
        LONG width, length;  // 0.1 mm
    };
    const Body bodies[] = {
        {"A4", 9, 2100, 2970},
        {"A5", 11, 1480, 2100},
        {"A6", 70, 1050, 1480},
        {"B5", 13, 1820, 2570},
        {"Executive", 7, 1841, 2667},
        {"Statement", 6, 1397, 2159},
        {"200 x 250 mm", 256, 2000, 2500},
    };
    StoreList({TabRow(u"1", 0, u"Cover\r\nTab")});
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.name);
        const std::vector<BYTE> dm = EditedDevMode([&](DOCDMODE& d) {
            d.oemDev.CoverMFP.bUsePerPageSet = 1;
            d.oemDev.CoverMFP.nPerPageList = kListNumber;
            d.dmPublic.dmPaperSize = b.paper;
            d.oemDev.nPaperSize = b.paper;
            d.oemDev.sizPaper.cx = b.width;
            d.oemDev.sizPaper.cy = b.length;
            if (b.paper == 256) {
                d.dmPublic.dmPaperWidth = static_cast<short>(b.width);
                d.dmPublic.dmPaperLength = static_cast<short>(b.length);
                d.oemDev.byUnitInUserDefPaper = 0;
                d.oemDev.sizInUserDefPaperMM.cx = static_cast<short>(b.width);
                d.oemDev.sizInUserDefPaperMM.cy = static_cast<short>(b.length);
            }
        });
        const std::string bytes = PrintThreePages(dm, u"Cover tab");
        const std::vector<testkit::Picture> pages = Render(bytes, std::string("cover-tab-") + b.name);
        ASSERT_EQ(pages.size(), 4u) << "three pages and the tab sheet";
        const testkit::Picture& tabSheet = pages[1];
        ExpectOnlyTheTabText(tabSheet);
        EXPECT_NEAR(pages[0].width, ToPicture(b.width), 2) << "the document's pages on their paper";
    }
}

}  // namespace
