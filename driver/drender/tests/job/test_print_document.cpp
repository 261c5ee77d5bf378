// Documents printed the way an application prints them (a printer DC on a printer of the sample
// model), read back from the port file with the independent PCL XL reader, operator by operator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/per_page_list.h"
#include "drender/tests/print_app.h"
#include "drender/tests/xl_test_kit.h"
#include "pxl/pxl_reader.h"
#include "winplat/devmode.h"
#include "winplat/gdi.h"
#include "winplat/spooler.h"

namespace {

using printapp::DrawRectangles;

long long Attr(const pxl::Operator* op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

bool Has(const pxl::Operator* op, const char* name) { return op && op->Find(pxl::AttributeId(name)); }

// The operators one page of DrawRectangles writes: the page set-up the engine writes after
// BeginPage (the origin moved to the printable area's corner, the page clip, and after the PDEV's
// first page also the fill mode put back to nonzero winding), then
// the pen, brush and raster operation of the first rectangle, and each rectangle as a closed path.
std::vector<std::string> PageOps(int rectangles, bool firstOfPdev)
{
    std::vector<std::string> ops = {"BeginPage", "SetPageOrigin", "SetClipToPage"};
    if (!firstOfPdev) {
        ops.push_back("SetFillMode");
    }
    for (const char* op :
         {"SetPaintTxMode", "SetSourceTxMode", "SetROP", "SetColorSpace", "SetPenSource", "SetPenWidth", "SetLineCap",
          "SetLineJoin", "SetLineDash", "SetBrushSource", "SetROP", "SetFillMode"}) {
        ops.push_back(op);
    }
    for (int i = 0; i < rectangles; ++i) {
        for (const char* op : {"NewPath", "SetCursor", "LineRelPath", "CloseSubPath", "PaintPath"}) {
            ops.push_back(op);
        }
    }
    ops.push_back("EndPage");
    return ops;
}

// freshPdev: the first page is the PDEV's first; pdevPerPage: so is every page (a ResetDC
// between them).
std::vector<std::string> SessionOps(const std::vector<int>& rectanglesPerPage, bool freshPdev = true,
                                    bool pdevPerPage = false)
{
    std::vector<std::string> ops = {"BeginSession", "OpenDataSource"};
    for (size_t i = 0; i < rectanglesPerPage.size(); ++i) {
        const std::vector<std::string> page = PageOps(rectanglesPerPage[i], pdevPerPage || (freshPdev && i == 0));
        ops.insert(ops.end(), page.begin(), page.end());
    }
    ops.push_back("CloseDataSource");
    ops.push_back("EndSession");
    return ops;
}

// The outline of a path drawn by SetCursor and one LineRelPath: its absolute points.
std::vector<std::pair<long long, long long>> Outline(const pxl::Operator* cursor, const pxl::Operator* line)
{
    std::vector<std::pair<long long, long long>> points;
    if (!cursor || !line) {
        return points;
    }
    long long x = Attr(cursor, "Point", 0), y = Attr(cursor, "Point", 1);
    points.emplace_back(x, y);
    const bool bytes = Attr(line, "PointType") == 1;
    const size_t step = bytes ? 2 : 4;
    for (size_t at = 0; at + step <= line->data.size(); at += step) {
        const auto* d = reinterpret_cast<const unsigned char*>(line->data.data()) + at;
        const long long dx = bytes ? static_cast<signed char>(d[0]) : static_cast<short>(d[0] | d[1] << 8);
        const long long dy = bytes ? static_cast<signed char>(d[1]) : static_cast<short>(d[2] | d[3] << 8);
        x += dx;
        y += dy;
        points.emplace_back(x, y);
    }
    return points;
}

class PrintDocument : public printapp::PrintAppTest {};

TEST_F(PrintDocument, ThreePagesMakeOneCompleteSession)
{
    const std::string bytes = Print(3, [](HDC dc, int page) { DrawRectangles(dc, page + 1); });
    const pxl::Job job = Parse(bytes);
    EXPECT_EQ(job.stream.header, ") HP-PCL XL;2;1;");
    EXPECT_EQ(job.stream.Names(), SessionOps({1, 2, 3})) << pxl::Listing(job.stream);
    // The PJL job around the session (its lines: test_print_pjl_job.cpp).
    EXPECT_EQ(pxl::PjlLines(job.pjlHeader).front(), "<UEL>");
    EXPECT_EQ(pxl::PjlLines(job.pjlHeader).back(), "@PJL ENTER LANGUAGE=PCLXL");
    EXPECT_EQ(pxl::PjlLines(job.pjlTrailer), (std::vector<std::string>{"<UEL>", "@PJL EOJ", "<UEL>"}));

    const auto pages = job.stream.All("BeginPage");
    ASSERT_EQ(pages.size(), 3u);
    // The first page carries the tray, the media and the duplex mode; the next ones only what
    // changes (nothing) besides orientation and size, which every BeginPage carries.
    EXPECT_EQ(Attr(pages[0], "MediaSource"), 0) << "InTrayAuto's value in the model's templates";
    EXPECT_EQ(Attr(pages[0], "Orientation"), 0);
    EXPECT_EQ(Attr(pages[0], "MediaSize"), 0) << "Letter, the default paper here";
    ASSERT_TRUE(Has(pages[0], "MediaType"));
    EXPECT_EQ(pages[0]->Find(pxl::AttributeId("MediaType"))->value.bytes, "Plain");
    EXPECT_EQ(Attr(pages[0], "SimplexPageMode"), 0);
    for (size_t i = 1; i < pages.size(); ++i) {
        EXPECT_FALSE(Has(pages[i], "MediaSource")) << "same tray: page " << i + 1;
        EXPECT_FALSE(Has(pages[i], "MediaType")) << "same media: page " << i + 1;
        EXPECT_FALSE(Has(pages[i], "SimplexPageMode")) << "same duplex mode: page " << i + 1;
        EXPECT_EQ(Attr(pages[i], "Orientation"), 0);
        EXPECT_EQ(Attr(pages[i], "MediaSize"), 0);
    }
    const auto cursors = job.stream.All("SetCursor");
    const auto lines = job.stream.All("LineRelPath");
    ASSERT_EQ(cursors.size(), 6u);
    ASSERT_EQ(lines.size(), 6u);
    // Rectangle(100, 160, 200, 210): the outline keeps its left and top and loses one dot on the
    // right and bottom, as GDI outlines it.
    auto outline = Outline(cursors[2], lines[2]);
    std::sort(outline.begin(), outline.end());
    EXPECT_EQ(outline, (std::vector<std::pair<long long, long long>>{{100, 160}, {100, 209}, {199, 160}, {199, 209}}));
    for (const auto* end : job.stream.All("EndPage")) {
        EXPECT_EQ(Attr(end, "PageCopies"), 1);
    }
    const auto pen = job.stream.All("SetPenSource");
    ASSERT_FALSE(pen.empty());
    EXPECT_EQ(pen[0]->Find(pxl::AttributeId("RGBColor"))->value.bytes, std::string(3, '\0')) << "black pen";
}

TEST_F(PrintDocument, EndDocThenStartPageStartsANewJob)
{
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Twice", nullptr, nullptr, 0};
    for (int doc = 0; doc < 2; ++doc) {
        ASSERT_GT(StartDocW(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        DrawRectangles(dc, 1);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        // Each job is written to the port file on its own: the second is a complete session too.
        const pxl::Job job = Parse(PortBytes());
        EXPECT_EQ(job.stream.Names(), SessionOps({1}, doc == 0)) << "document " << doc + 1;
        const auto pages = job.stream.All("BeginPage");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(Has(pages[0], "MediaSource")) << "a new job names its tray again";
    }
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrintDocument, PaperAndTrayValuesComeFromTheModelTemplates)
{
    struct Case {
        const char* what;
        short paper;
        short width;  // 0.1 mm, user size only
        short length;
        short tray;
        long long mediaSize;  // -1: none, the page gives its own size
        long long mediaSource;
    };
    const Case cases[] = {
        {"A4 from Tray 1: a name and a number", 9, 0, 0, 257, 2, 4},
        {"A5 from the bypass tray: two names", 11, 0, 0, 4, 16, 2},
        {"Tray 3 by name", 1, 0, 0, 259, 0, 7},
        {"a user size: its own size instead of a MediaSize", 256, 1000, 1500, 7, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEW dm{};
        dm.dmSize = sizeof dm;
        dm.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm.dmPaperSize = c.paper;
        dm.dmPaperWidth = c.width;
        dm.dmPaperLength = c.length;
        dm.dmDefaultSource = c.tray;
        const pxl::Job job = Parse(Print(
            1, [](HDC dc, int) { DrawRectangles(dc, 1); }, &dm));
        const auto pages = job.stream.All("BeginPage");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(Attr(pages[0], "MediaSize"), c.mediaSize);
        EXPECT_EQ(Attr(pages[0], "MediaSource"), c.mediaSource);
        if (c.paper == 256) {
            EXPECT_EQ(Attr(pages[0], "CustomMediaSize", 0), c.width);
            EXPECT_EQ(Attr(pages[0], "CustomMediaSize", 1), c.length);
            EXPECT_EQ(Attr(pages[0], "CustomMediaSizeUnits"), 2) << "tenths of a millimetre";
        }
    }
}

// A sheet of the job's per-page list that goes on tab paper is sent in the tab paper's own size,
// tab included (the sample model names no media size for "A4TAB" or "LetterTAB"): a tab sheet
// inserted before a page here; a tab page printed with its text in test_print_tabs.cpp, where the
// printer interface prints it. The list comes in page 1, so page 2 (the second sheet) is the one
// the rows name. The document paper is A5 (MediaSize 16).
TEST_F(PrintDocument, TabSheetsUseTheTabPaperValue)
{
    struct Case {
        const char* what;
        BYTE perPage;
        LONG useTab;
        LONG printType;
        const char16_t* page;
        const char16_t* text;
        LONG tabPaper;
        LONG width, length;  // the tab paper's, 0.1 mm
        LONG tabDraw;
        std::vector<std::string> sizes;
    };
    const std::string a5 = "size 16";
    const Case cases[] = {
        {"a tab sheet before page 2, A4 tab paper",
         1,
         1,
         1,
         u"2",
         u"",
         9,
         2225,
         2970,
         0,
         {a5, "custom 2225 x 2970 unit 2", a5}},
        {"the same on Letter tab paper", 1, 1, 1, u"2-3", u"", 1, 2286, 2794, 0, {a5, "custom 2286 x 2794 unit 2", a5}},
        {"per-page settings off", 0, 1, 1, u"2", u"", 9, 2225, 2970, 0, {a5, a5, a5}},
        {"a row without tab paper", 1, 0, 1, u"2", u"", 9, 2225, 2970, 0, {a5, a5, a5}},
        {"a tab page without text", 1, 1, 0, u"1", u"", 9, 2225, 2970, 1, {a5, a5, a5}},
        {"tab text while no tab page is printed", 1, 1, 0, u"1", u"Tab", 9, 2225, 2970, 0, {a5, a5, a5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> dm = EditedDevMode([&](DOCDMODE& d) {
            d.dmPublic.dmFields |= DM_PAPERSIZE;
            d.dmPublic.dmPaperSize = 11;
            d.oemDev.nDuplex = 1;
            d.oemDev.CoverMFP.bUsePerPageSet = c.perPage;
        });
        INTERSHEETLIST header{};
        header.dwCount = 1;
        header.TabPaper.nPaperSize = c.tabPaper;
        header.TabPaper.sizPaper_cx = c.width;
        header.TabPaper.sizPaper_cy = c.length;
        ISPERPAGE row{};
        std::memcpy(row.szPageNumber, c.page, std::char_traits<char16_t>::length(c.page) * 2);
        row.nPrintType = c.printType;
        row.fgUseTabPaper = c.useTab;
        std::memcpy(row.TabText.szText, c.text, std::char_traits<char16_t>::length(c.text) * 2);
        std::string list(reinterpret_cast<const char*>(&header), sizeof header);
        list.append(reinterpret_cast<const char*>(&row), sizeof row);
        const pxl::Job job = Parse(Print(
            3,
            [&](HDC dc, int page) {
                if (page == 0) {
                    EXPECT_EQ(ExtEscape(dc, 0x2000A, static_cast<int>(list.size()), list.data(), 0, nullptr), 1);
                    EXPECT_EQ(
                        ExtEscape(dc, 0x20002, sizeof c.tabDraw, reinterpret_cast<const char*>(&c.tabDraw), 0, nullptr),
                        1);
                }
                DrawRectangles(dc, 1);
            },
            reinterpret_cast<const DEVMODEW*>(dm.data())));
        std::vector<std::string> sizes;
        for (const pxl::Operator* op : job.stream.All("BeginPage")) {
            sizes.push_back(Has(op, "MediaSize") ? "size " + std::to_string(Attr(op, "MediaSize"))
                            : Has(op, "CustomMediaSize")
                                ? "custom " + std::to_string(Attr(op, "CustomMediaSize", 0)) + " x " +
                                      std::to_string(Attr(op, "CustomMediaSize", 1)) + " unit " +
                                      std::to_string(Attr(op, "CustomMediaSizeUnits"))
                                : "none");
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

// BeginPage gives the device a new graphics state without a font: the text of each page is
// preceded by a SetFont on that page, even when the previous page printed in the same font.
TEST_F(PrintDocument, EveryPageSetsItsFontBeforeItsText)
{
    const pxl::Job job = Parse(Print(3, [](HDC dc, int page) {
        LOGFONTW lf{};
        lf.lfHeight = -100;
        std::memcpy(lf.lfFaceName, u"Arial", 5 * sizeof(WCHAR));
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        const char16_t text[] = {u'P', static_cast<char16_t>(u'1' + page)};
        EXPECT_TRUE(TextOutW(dc, 200, 200, text, 2));
        SelectObject(dc, old);
        DeleteObject(font);
    }));
    std::vector<std::string> order;
    for (const std::string& name : job.stream.Names()) {
        if (name == "BeginPage" || name == "SetFont" || name == "Text") {
            order.push_back(name);
        }
    }
    const std::vector<std::string> expected = {"BeginPage", "SetFont",   "Text",    "BeginPage", "SetFont",
                                               "Text",      "BeginPage", "SetFont", "Text"};
    EXPECT_EQ(order, expected);
}

TEST_F(PrintDocument, ATrayWithAVendorUniqueValueSendsItBeforeBeginPage)
{
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_DEFAULTSOURCE;
    dm.dmDefaultSource = 1000;  // the large-capacity tray: a VendorUnique list
    const pxl::Job job = Parse(Print(
        1, [](HDC dc, int) { DrawRectangles(dc, 1); }, &dm));
    const std::vector<std::string> names = job.stream.Names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[2], "VendorUnique") << pxl::Listing(job.stream);
    EXPECT_EQ(names[3], "BeginPage");
    EXPECT_EQ(Attr(job.stream.All("BeginPage")[0], "MediaSource"), 1);
}

TEST_F(PrintDocument, DuplexModeAndMediaTypeOnlyWhenTheyChange)
{
    const std::vector<BYTE> dm = EditedDevMode([](DOCDMODE& d) {
        d.oemDev.nDuplex = 2;                      // long-edge duplex
        d.oemDev.nDefaultSource = 257;             // Tray 1, whose media the settings name
        d.oemDev.PTInfoEach[0].nPaperType2 = 259;  // letterhead: its template value is a number
        d.oemDev.nPaperSize = 9;
        d.oemDev.sizPaper.cx = 2100;
        d.oemDev.sizPaper.cy = 2970;
        d.dmPublic.dmDefaultSource = 257;  // the public fields win over the private ones
        d.dmPublic.dmPaperSize = 9;
    });
    const pxl::Job job = Parse(Print(
        2, [](HDC dc, int) { DrawRectangles(dc, 1); }, reinterpret_cast<const DEVMODEW*>(dm.data())));
    const auto pages = job.stream.All("BeginPage");
    ASSERT_EQ(pages.size(), 2u) << pxl::Listing(job.stream);
    EXPECT_TRUE(Has(pages[0], "DuplexPageMode")) << pxl::Listing(job.stream);
    EXPECT_FALSE(Has(pages[0], "SimplexPageMode"));
    EXPECT_FALSE(Has(pages[1], "DuplexPageMode")) << "the same duplex mode is not sent again";
    EXPECT_FALSE(Has(pages[0], "MediaType")) << "a number is not a media type name";
}

TEST_F(PrintDocument, BlankPageIsDroppedWhenBlankPagesAreSuppressed)
{
    const std::vector<BYTE> dm = EditedDevMode([](DOCDMODE& d) { d.oemDev.bStopBlankPaper = 1; });
    const std::string bytes = Print(
        3,
        [](HDC dc, int page) {
            if (page == 1) {
                // White on white leaves no mark.
                SelectObject(dc, GetStockObject(WHITE_PEN));
                SelectObject(dc, GetStockObject(WHITE_BRUSH));
                DrawRectangles(dc, 2);
                SelectObject(dc, GetStockObject(BLACK_PEN));
            } else {
                DrawRectangles(dc, page + 1);
            }
        },
        reinterpret_cast<const DEVMODEW*>(dm.data()));
    const pxl::Job job = Parse(bytes);
    EXPECT_EQ(job.stream.All("BeginPage").size(), 2u) << pxl::Listing(job.stream);
    EXPECT_EQ(job.stream.All("PaintPath").size(), 4u) << "pages 1 and 3 only";
    EXPECT_EQ(job.stream.All("BeginSession").size(), 1u);
}

// The covers the driver prints from the job's own pages are taken from the cover trays in a job that
// is not a booklet too: the job is spooled for them, page 1 (and the last page) go to the cover
// trays, the pages between to the job's tray, and no page is lost.
TEST_F(PrintDocument, DriverCoversOfAPlainJobComeFromTheCoverTrays)
{
    const auto sources = [this](const std::vector<BYTE>& dm) {
        const pxl::Job job = Parse(Print(
            3, [](HDC dc, int page) { DrawRectangles(dc, page + 1); }, reinterpret_cast<const DEVMODEW*>(dm.data())));
        std::vector<long long> out;
        for (const pxl::Operator* page : job.stream.All("BeginPage")) {
            out.push_back(Has(page, "MediaSource") ? Attr(page, "MediaSource") : -1);
        }
        EXPECT_EQ(job.stream.All("PaintPath").size(), 6u) << "every page's drawing";
        return out;
    };
    const auto fromTray1 = [](DOCDMODE& d) {
        d.dmPublic.dmFields |= DM_DEFAULTSOURCE;
        d.dmPublic.dmDefaultSource = 257;
        d.oemDev.nDefaultSource = 257;
    };
    const std::vector<long long> plain = sources(EditedDevMode(fromTray1));
    ASSERT_EQ(plain, (std::vector<long long>{4, -1, -1})) << "Tray 1, named once";
    const std::vector<long long> covered = sources(EditedDevMode([&](DOCDMODE& d) {
        fromTray1(d);
        d.oemDev.bFrontCover = 1;
        d.oemDev.nFrontCoverMode = 2;
        d.oemDev.nFrontCoverTray = 259;
        d.oemDev.bBackCover = 1;
        d.oemDev.nBackCoverMode = 2;
        d.oemDev.nBackCoverTray = 259;
    }));
    EXPECT_EQ(covered, (std::vector<long long>{7, 4, 7})) << "Tray 3 (7) for the covers, Tray 1 (4) between";
}

TEST_F(PrintDocument, ResetDcInTheMiddleOfAJobWritesNoSecondHeader)
{
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Reset", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    DrawRectangles(dc, 1);
    ASSERT_GT(EndPage(dc), 0);
    DEVMODEW a4{};
    a4.dmSize = sizeof a4;
    a4.dmFields = DM_PAPERSIZE;
    a4.dmPaperSize = 9;
    ASSERT_NE(ResetDCW(dc, &a4), nullptr);
    ASSERT_GT(StartPage(dc), 0);
    DrawRectangles(dc, 2);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    const pxl::Job job = Parse(PortBytes());
    EXPECT_EQ(job.stream.Names(), SessionOps({1, 2}, true, true)) << pxl::Listing(job.stream);
    const auto pages = job.stream.All("BeginPage");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Attr(pages[0], "MediaSize"), 0) << "Letter";
    EXPECT_EQ(Attr(pages[1], "MediaSize"), 2) << "A4 after the reset";
}

// ResetDC between two pages of a direct job: when the paper changes while a sheet's front is printed
// (an odd side count), its blank back counts as a side of the job; otherwise the sides stay. The
// side counters are read from the PDEV (ESC_GETPDEV) while page 2 is drawn.
TEST_F(PrintDocument, ResetDcCountsTheBlankBackOfAChangedPaper)
{
    struct Case {
        const char* what;
        BYTE duplex;
        short resetPaper;
        DWORD sides;
        DWORD sideCopies;
    };
    const Case cases[] = {
        {"duplex, the paper changes", 2, 9, 2, 2},
        {"duplex, the same paper", 2, 1, 1, 1},
        {"simplex, the paper changes", 1, 9, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = [&](short paper) {
            return EditedDevMode([&](DOCDMODE& d) {
                d.dmPublic.dmFields |= DM_PAPERSIZE;
                d.dmPublic.dmPaperSize = paper;
                d.oemDev.nDuplex = c.duplex;
                d.oemDev.nCopies = 1;
            });
        };
        const std::vector<BYTE> first = settings(1);
        const std::vector<BYTE> second = settings(c.resetPaper);
        HDC dc = OpenDc(reinterpret_cast<const DEVMODEW*>(first.data()));
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Reset", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        DrawRectangles(dc, 1);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_NE(ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(second.data())), nullptr);
        ASSERT_GT(StartPage(dc), 0);
        std::vector<char> pdev(25024);
        EXPECT_EQ(ExtEscape(dc, 0x10001, 0, nullptr, static_cast<int>(pdev.size()), pdev.data()), 1);
        DWORD sides = 0;
        DWORD sideCopies = 0;
        std::memcpy(&sides, pdev.data() + 23912, sizeof sides);
        std::memcpy(&sideCopies, pdev.data() + 23908, sizeof sideCopies);
        EXPECT_EQ(sides, c.sides);
        EXPECT_EQ(sideCopies, c.sideCopies);
        DrawRectangles(dc, 1);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(Parse(PortBytes()).stream.All("BeginPage").size(), 2u);
    }
}

TEST_F(PrintDocument, OutputThatCannotBeWrittenLeavesNoPrintedJob)
{
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Cut short", nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    ASSERT_GT(jobId, 0);
    ASSERT_GT(StartPage(dc), 0);
    DrawRectangles(dc, 1);
    ASSERT_GT(EndPage(dc), 0);
    // The job is cancelled in the queue: from here on the spooler refuses the driver's writes.
    HANDLE printer = testkit::OpenTestPrinter(kPrinter);
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(SetJobW(printer, static_cast<DWORD>(jobId), 0, nullptr, JOB_CONTROL_CANCEL));
    // The page and document entries still succeed, as the DDI contract asks.
    EXPECT_GT(StartPage(dc), 0);
    DrawRectangles(dc, 600);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(PortBytes(), "") << "no part of the job reaches the printer";
    DWORD needed = 0;
    GetJobW(printer, static_cast<DWORD>(jobId), 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (needed && GetJobW(printer, static_cast<DWORD>(jobId), 1, info.data(), needed, &needed)) {
        const auto* job = reinterpret_cast<const JOB_INFO_1W*>(info.data());
        EXPECT_EQ(job->Status & JOB_STATUS_PRINTED, 0u);
    }
    ClosePrinter(printer);
}

// A job whose layout needs the whole job before its first page (a booklet, a poster, an overlay,
// a form, blank-page suppression) is not printed without its spool: with the user's temporary
// folder refused (others may write to the folder above it), its first page fails with the
// folder's error and a line in the log says why, later pages fail too, and nothing of the job
// reaches the printer. A plain job needs no spool and prints as before.
TEST_F(PrintDocument, ALayoutThatNeedsTheSpoolFailsWithoutIt)
{
    const std::string temp = StateDir() + "/temp";
    std::filesystem::create_directories(temp);
    ASSERT_TRUE(testkit::SetFileMode(temp, 0777));
    struct Case {
        const char* what;
        void (*edit)(OEMDEV&);
    };
    const Case cases[] = {
        {"a booklet",
         [](OEMDEV& s) {
             s.nDuplex = 3;
             s.nBookletOrder = 1;
         }},
        {"a poster",
         [](OEMDEV& s) {
             s.bNup = 1;
             s.nNup = 7;
         }},
        {"an overlay",
         [](OEMDEV& s) {
             s.bOverlay = 1;
             s.nFormListPos = 0;
         }},
        {"a form", [](OEMDEV& s) { s.bCreateForm = 1; }},
        {"blank pages dropped", [](OEMDEV& s) { s.bStopBlankPaper = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> dm = EditedDevMode([&](DOCDMODE& d) { c.edit(d.oemDev); });
        xltest::LogCapture log;
        HDC dc = OpenDc(reinterpret_cast<const DEVMODEW*>(dm.data()));
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Needs the spool", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        SetLastError(0);
        EXPECT_LE(StartPage(dc), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_LE(StartPage(dc), 0) << "nor a later page";
        EXPECT_GT(AbortDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_NE(log.Text().find("the job's spool cannot be made there (error 5); the job is not printed"),
                  std::string::npos)
            << log.Text();
        EXPECT_EQ(PortBytes(), "");
    }
    EXPECT_EQ(Parse(Print(1, [](HDC dc, int) { DrawRectangles(dc, 1); })).stream.All("BeginPage").size(), 1u);
}

}  // namespace
