// The tab text at page start, page end and document end, through ZUNTAR_C's DrvDocumentEvent on
// the job's DC: the escapes the renderer receives, in order, for each event and page state, and
// what is drawn. The DC is on the recording driver at 254 dpi (one dot is 0.1 mm), which answers
// ESC_GETPDEV with the PDEV copy a case sets up; the per-page list is stored for the sample
// printer, whose handle the events get.
//
// Tab paper of every case (worked by hand): 223 x 297 mm, the strip from 210 mm, five tabs, 10 mm
// above and below, 2 mm gaps: tabW 130, tabH 538, pitch 558. A4 (paper code 9) has printable-area
// margins of 4.2 mm, so a portrait tab origin is 42 + 42 + 130 = 214 dots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/settings/per_page_store.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "duicore/docevents/tab_text.h"
#include "duicore/tests/docevents/tab_paper_kit.h"
#include "duicore/tests/uicore_fixture.h"
#include "testkit/recdrv.h"
#include "winplat/winddi.h"

namespace {

using Lines = std::vector<std::string>;
using uicoretest::kPrinter;
using PfnDocumentEvent = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
using PfnGetCompanyName = BOOL(WINAPI*)(LPWSTR, DWORD);

constexpr WCHAR kRecorder[] = u"Tab recorder";
constexpr int kListNumber = 3;
constexpr LONG kA4 = 9;

// The PDEV state a case starts from.
struct PageState {
    LONG spooling = 0;
    DWORD sides = 0;
    WORD pageNumber = 1;
    LONG docPages = 0;
    DWORD pageRecs = 0;
    LONG tabNumber = 0;
    LONG pageFlagC = 0;
};

ISPERPAGE TabRow(const char16_t* pages, LONG printType, const char16_t* text, LONG tabPos = 0, LONG orient = 1)
{
    ISPERPAGE r{};
    std::memcpy(r.szPageNumber, pages, std::char_traits<char16_t>::length(pages) * sizeof(WCHAR));
    r.nPrintType = printType;
    r.fgUseTabPaper = 1;
    std::memcpy(r.TabText.szText, text, std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    r.TabText.nTabPos = tabPos;
    r.TabText.nOrient = orient;
    r.TabText.nPositionH = 1;
    r.TabText.nPositionV = 1;
    std::memcpy(r.TabText.szFontName, u"Arial", 5 * sizeof(WCHAR));
    r.TabText.dwSize = 12;
    return r;
}

using tabtest::FiveTabs;

template <class T>
T At(const void* p, size_t offset = 0)
{
    T v{};
    std::memcpy(&v, static_cast<const BYTE*>(p) + offset, sizeof v);
    return v;
}

// An escape as a line: its name and its input decoded by the escape's buffer layout.
std::string Describe(ULONG code, const void* in, ULONG size)
{
    auto i32 = [&] { return size >= 4 ? std::to_string(At<LONG>(in)) : std::string("?"); };
    switch (code) {
    case ESC_GETPDEV:
        return "GETPDEV";
    case ESC_SETTABDRAW:
        return "TABDRAW " + i32();
    case ESC_SETTABNUMBER:
        return "TABNUMBER " + i32();
    case ESC_SETPAGEFLAGB:
        return "FLAGB " + i32();
    case ESC_SETPAGEFLAGC:
        return "FLAGC " + i32();
    case ESC_SETPAGEORIGIN:
        return size == 4 ? "ORIGIN " + std::to_string(At<SHORT>(in)) + " " + std::to_string(At<SHORT>(in, 2))
                         : "ORIGIN ?";
    case ESC_SETPAGETABBYTE:
        return size == 5 ? "TABBYTE " + std::to_string(At<DWORD>(in)) + " " + std::to_string(At<BYTE>(in, 4))
                         : "TABBYTE ?";
    case ESC_SETPAGEDEFAULTCTM:
        return "CTM";
    case ESC_SETCLIPTOPAGE:
        return "CLIP";
    case ESC_BEGINTABRECORD:
        return "BEGINTAB";
    case ESC_ENDTABRECORD:
        return "ENDTAB";
    case ESC_PRINTTABPAGE:
        return "PRINTTAB";
    default:
        return "ESC " + std::to_string(code);
    }
}

class TabTextTest : public uicoretest::UiCoreTest {
protected:
    void SetUp() override
    {
        UiCoreTest::SetUp();
        Load();
        docEvent_ = Bind<PfnDocumentEvent>("DrvDocumentEvent");
        uiProc_ = LoadLibraryW(testkit::W(dir_ + "/ZUNTAR_U.DLL").c_str());
        ASSERT_NE(uiProc_, nullptr);
        auto company = reinterpret_cast<PfnGetCompanyName>(GetProcAddress(uiProc_, "GetCompanyName"));
        ASSERT_NE(company, nullptr);
        ASSERT_TRUE(company(vendor_, 260));
        ASSERT_TRUE(GetDriverNameByHandle(printer_, driverName_, 260));

        driver_ = std::make_unique<testkit::RecordingDriver>();
        ASSERT_TRUE(driver_->Loaded());
        RECDRV_OPTIONS o = driver_->Options();
        o.dpi = 254;
        o.width = 2400;
        o.height = 3000;
        driver_->SetOptions(o);
        ASSERT_FALSE(testkit::MakeRecordingPrinter(kRecorder).empty());
        dc_ = CreateDCW(nullptr, kRecorder, nullptr, nullptr);
        ASSERT_NE(dc_, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Tabs", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc_, &di), 0);
        ASSERT_GT(StartPage(dc_), 0);
        driver_->SetHook([this](RECDRV_CALL& c) { OnCall(c); });

        oem_.nOrientation = 1;
        oem_.nPaperSize = kA4;
        oem_.nOutPaperSize = kA4;
        oem_.bLandscape270 = 0;
        oem_.CoverMFP.bUsePerPageSet = 1;
        oem_.CoverMFP.nPerPageList = kListNumber;
    }
    void TearDown() override
    {
        if (dc_) {
            driver_->SetHook(nullptr);
            EndPage(dc_);
            EndDoc(dc_);
            DeleteDC(dc_);
        }
        driver_.reset();
        if (uiProc_) {
            FreeLibrary(uiProc_);
        }
        UiCoreTest::TearDown();
    }

    void OnCall(RECDRV_CALL& c)
    {
        if (c.index == INDEX_DrvTextOut) {
            ++textOuts_;
            return;
        }
        if (c.index != INDEX_DrvEscape) {
            return;
        }
        const ULONG code = static_cast<ULONG>(c.iEsc);
        if (code == ESC_SETWMARKDRAW) {
            return;  // the watermark's, not the tab text's
        }
        sent_.push_back(Describe(code, c.pvIn, c.cjIn));
        if (code == refuse_) {
            c.result = 0;
            return;
        }
        if (code == ESC_GETPDEV) {
            if (!c.pvOut || c.cjOut < kPdevCopyBytes) {
                c.result = 0;
                return;
            }
            std::vector<BYTE> copy(kPdevCopyBytes, 0);
            std::memcpy(copy.data() + kPdevOemDev, &oem_, sizeof oem_);
            auto put = [&](size_t offset, auto v) { std::memcpy(copy.data() + offset, &v, sizeof v); };
            put(kPdevSpooling, state_.spooling);
            put(kPdevSides, state_.sides);
            put(kPdevPageNumber, state_.pageNumber);
            put(kPdevDocPages, state_.docPages);
            put(kPdevPageRecs, state_.pageRecs);
            put(kPdevTabNumber, state_.tabNumber);
            put(kPdevPageFlagC, state_.pageFlagC);
            std::memcpy(c.pvOut, copy.data(), copy.size());
        }
        c.result = 1;
    }

    void StoreList(const std::vector<ISPERPAGE>& rows, const TABPAPER& paper = FiveTabs())
    {
        INTERSHEETLIST list{};
        std::memcpy(list.szListName, u"Tabs", 4 * sizeof(WCHAR));
        std::vector<ISPERPAGE> copy = rows;
        list.dwCount = static_cast<DWORD>(copy.size());
        list.pPages = copy.empty() ? nullptr : copy.data();
        list.TabPaper = paper;
        ASSERT_TRUE(WriteInterSheetList(vendor_, kPrinter, driverName_, kListNumber, &list));
    }

    // The escapes the tab handler sent for one event: those from its PDEV read on (the watermark's
    // drawing at page end comes before it).
    Lines Run(int event)
    {
        sent_.clear();
        textOuts_ = 0;
        EXPECT_EQ(docEvent_(printer_, dc_, event, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
        size_t from = 0;
        for (size_t i = 0; i < sent_.size(); ++i) {
            if (sent_[i] == "GETPDEV") {
                from = i;
            }
        }
        return Lines(sent_.begin() + static_cast<std::ptrdiff_t>(from), sent_.end());
    }

    PfnDocumentEvent docEvent_ = nullptr;
    HMODULE uiProc_ = nullptr;
    WCHAR vendor_[260] = {};
    WCHAR driverName_[260] = {};
    std::unique_ptr<testkit::RecordingDriver> driver_;
    HDC dc_ = nullptr;
    OEMDEV oem_{};
    PageState state_;
    ULONG refuse_ = 0;
    Lines sent_;
    int textOuts_ = 0;
};

struct EventCase {
    const char* what;
    int event;
    std::vector<ISPERPAGE> rows;
    PageState state;
    std::function<void(OEMDEV&)> settings;
    Lines sent;
    int textOuts;
};

TEST_F(TabTextTest, EscapesAtPageStartAndDocumentEnd)
{
    constexpr int kStart = DOCUMENTEVENT_STARTPAGE;
    constexpr int kEnd = DOCUMENTEVENT_ENDDOCPRE;
    PageState second;  // the second page starts: one side done, the first page's tab page pending
    second.sides = 2;
    second.pageFlagC = 1;
    PageState spooled = second;
    spooled.spooling = 1;
    PageState twoUpThird = second;  // 2-up, the third page starts a new sheet
    twoUpThird.pageNumber = 2;
    twoUpThird.docPages = 2;
    PageState twoUpSecond = second;
    twoUpSecond.pageNumber = 1;
    twoUpSecond.docPages = 1;
    PageState nothingPending;
    nothingPending.sides = 2;
    auto twoUp = [](OEMDEV& o) {
        o.bNup = 1;
        o.nNup = 1;
    };
    const std::vector<EventCase> cases = {
        {"the next page prints on tab paper: flag B",
         kStart,
         {TabRow(u"2", 1, u"Two")},
         nothingPending,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "FLAGB 1", "TABDRAW 0"},
         0},
        {"a tab sheet of its own for the page just done is printed",
         kStart,
         {TabRow(u"1", 0, u"One")},
         second,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "FLAGB 0", "PRINTTAB", "FLAGC 0", "TABDRAW 0"},
         0},
        {"spooled: neither flag B nor a tab page",
         kStart,
         {TabRow(u"1", 0, u"One")},
         spooled,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "TABDRAW 0"},
         0},
        {"printed on the page, not on a sheet of its own",
         kStart,
         {TabRow(u"1", 1, u"One")},
         second,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "FLAGB 0", "TABDRAW 0"},
         0},
        {"2-up: a new sheet starts",
         kStart,
         {TabRow(u"1", 0, u"One")},
         twoUpThird,
         twoUp,
         {"GETPDEV", "TABDRAW 1", "FLAGB 0", "PRINTTAB", "FLAGC 0", "TABDRAW 0"},
         0},
        {"2-up: the sheet goes on",
         kStart,
         {TabRow(u"1", 0, u"One")},
         twoUpSecond,
         twoUp,
         {"GETPDEV", "TABDRAW 1", "FLAGB 0", "TABDRAW 0"},
         0},
        {"a row with 1-3-5 first ends the search",
         kStart,
         {TabRow(u"1-3-5", 1, u"Bad"), TabRow(u"1-2", 0, u"One")},
         second,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "FLAGB 0", "TABDRAW 0"},
         0},
        {"document end with a tab sheet pending",
         kEnd,
         {TabRow(u"1", 0, u"One")},
         second,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "PRINTTAB", "FLAGC 0", "TABDRAW 0"},
         0},
        {"document end with none pending",
         kEnd,
         {TabRow(u"1", 0, u"One")},
         nothingPending,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "TABDRAW 0"},
         0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        oem_.bNup = 0;
        oem_.nNup = 0;
        if (c.settings) {
            c.settings(oem_);
        }
        StoreList(c.rows);
        state_ = c.state;
        EXPECT_EQ(Run(c.event), c.sent);
    }
}

TEST_F(TabTextTest, EscapesAtPageEnd)
{
    constexpr int kPage = DOCUMENTEVENT_ENDPAGE;
    PageState first;  // the first page ends
    PageState spooled;
    spooled.spooling = 1;
    spooled.pageRecs = 3;
    PageState secondOfTwo = spooled;  // 2-up: the second page of the first sheet ends
    secondOfTwo.sides = 1;
    secondOfTwo.pageNumber = 2;
    PageState firstOfTwo = spooled;
    PageState thirdOfTwo = spooled;  // 2-up: the third page, first of the second sheet, ends
    thirdOfTwo.sides = 2;
    thirdOfTwo.pageNumber = 3;
    auto twoUp = [](OEMDEV& o) {
        o.bNup = 1;
        o.nNup = 1;
    };
    auto landscape = [](OEMDEV& o) { o.nOrientation = 2; };
    auto landscapeNoRot = [](OEMDEV& o) {
        o.nOrientation = 2;
        o.bLandscape270 = 1;
    };
    auto outPaperOfInput = [](OEMDEV& o) {
        o.nOutPaperSize = 356;
        o.nPaperSize = kA4;
    };
    auto unknownPaper = [](OEMDEV& o) { o.nOutPaperSize = 1234; };
    auto a5 = [](OEMDEV& o) {
        o.sizPaper.cx = 1480;
        o.sizPaper.cy = 2100;
    };
    PageState afterTab4 = first;
    afterTab4.tabNumber = 4;
    // Tab 1 along the strip: its cell at (2100, 638), no shift; the origin 214 there and back.
    const Lines onPageTab1 = {"GETPDEV",       "TABDRAW 1",    "CTM",           "CLIP",        "ORIGIN 214 0",
                              "ORIGIN -214 0", "ORIGIN 214 0", "ORIGIN -214 0", "TABNUMBER 1", "TABDRAW 0"};
    const std::vector<EventCase> cases = {
        {"printed on the page", kPage, {TabRow(u"1", 1, u"One")}, first, nullptr, onPageTab1, 1},
        {"spooled on the page: no tab byte", kPage, {TabRow(u"1", 1, u"One")}, spooled, nullptr, onPageTab1, 1},
        {"a tab sheet of its own is recorded, with the page's tab byte",
         kPage,
         {TabRow(u"1", 0, u"One")},
         spooled,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "TABBYTE 3 0", "BEGINTAB", "CTM", "CLIP", "ORIGIN 214 0", "ORIGIN -214 0",
          "ORIGIN 214 0", "ORIGIN -214 0", "TABNUMBER 1", "ENDTAB", "TABDRAW 0"},
         1},
        {"2-up, first page of the sheet: recorded",
         kPage,
         {TabRow(u"1", 1, u"One")},
         firstOfTwo,
         twoUp,
         {"GETPDEV", "TABDRAW 1", "TABBYTE 3 1", "BEGINTAB", "CTM", "CLIP", "ORIGIN 214 0", "ORIGIN -214 0",
          "ORIGIN 214 0", "ORIGIN -214 0", "TABNUMBER 1", "ENDTAB", "TABDRAW 0"},
         1},
        {"2-up, second page of the sheet: the tab byte only",
         kPage,
         {TabRow(u"1-2", 1, u"One")},
         secondOfTwo,
         twoUp,
         {"GETPDEV", "TABDRAW 1", "TABBYTE 3 1", "TABDRAW 0"},
         0},
        {"2-up, third page: first of the next sheet, recorded",
         kPage,
         {TabRow(u"1-3", 1, u"One")},
         thirdOfTwo,
         twoUp,
         {"GETPDEV", "TABDRAW 1", "TABBYTE 3 1", "BEGINTAB", "CTM", "CLIP", "ORIGIN 214 0", "ORIGIN -214 0",
          "ORIGIN 214 0", "ORIGIN -214 0", "TABNUMBER 1", "ENDTAB", "TABDRAW 0"},
         1},
        // Rows 1 and 2 both cover page 1: tab 1 in turn, then tab 4 (shift 3 x 558 = 1674).
        {"two rows, the second on tab 4",
         kPage,
         {TabRow(u"1", 1, u"One"), TabRow(u"3,1", 1, u"Four", 4)},
         first,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "CTM", "CLIP", "ORIGIN 214 0", "ORIGIN -214 0", "ORIGIN 214 0", "ORIGIN -214 0",
          "TABNUMBER 1", "ORIGIN 214 1674", "ORIGIN -214 -1674", "TABNUMBER 4", "TABDRAW 0"},
         2},
        {"a row without tab paper is passed over",
         kPage,
         {[] {
              ISPERPAGE r = TabRow(u"1", 1, u"Plain");
              r.fgUseTabPaper = 0;
              return r;
          }(),
          TabRow(u"1", 1, u"One")},
         first,
         nullptr,
         onPageTab1,
         1},
        // The next tab after tab 4 is tab 5 (shift 4 x 558 = 2232).
        {"the next tab in turn",
         kPage,
         {TabRow(u"1", 1, u"Five")},
         afterTab4,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "CTM", "CLIP", "ORIGIN 214 0", "ORIGIN -214 0", "ORIGIN 214 2232",
          "ORIGIN -214 -2232", "TABNUMBER 5", "TABDRAW 0"},
         1},
        // Landscape turned by 270: origin (0, 214); tab 1 shifted by 4 x 558 = 2232 across, the four
        // cells after it, so that its text lands near the surface's start and is drawn.
        {"landscape",
         kPage,
         {TabRow(u"1", 1, u"One")},
         first,
         landscape,
         {"GETPDEV", "TABDRAW 1", "CTM", "CLIP", "ORIGIN 0 214", "ORIGIN 0 -214", "ORIGIN 2232 214",
          "ORIGIN -2232 -214", "TABNUMBER 1", "TABDRAW 0"},
         1},
        {"landscape turned by 90",
         kPage,
         {TabRow(u"1", 1, u"One")},
         first,
         landscapeNoRot,
         {"GETPDEV", "TABDRAW 1", "CTM", "CLIP", "ORIGIN 0 -214", "ORIGIN 0 214", "ORIGIN 0 -214", "ORIGIN 0 214",
          "TABNUMBER 1", "TABDRAW 0"},
         1},
        {"output paper 356 takes the input paper's margins",
         kPage,
         {TabRow(u"1", 1, u"One")},
         first,
         outPaperOfInput,
         onPageTab1,
         1},
        // A paper code the model lacks: no margins, the origin is tabW.
        {"paper without margins",
         kPage,
         {TabRow(u"1", 1, u"One")},
         first,
         unknownPaper,
         {"GETPDEV", "TABDRAW 1", "CTM", "CLIP", "ORIGIN 130 0", "ORIGIN -130 0", "ORIGIN 130 0", "ORIGIN -130 0",
          "TABNUMBER 1", "TABDRAW 0"},
         1},
        // An A5 body (1480 x 2100): the drawing moves in by 2100 - 1480 = 620 more, so that the strip
        // and the text land on its surface; the strip runs the tab sheet's 2970, 870 past the
        // body's length, so a second piece is blanked with the page moved by the surface's length
        // (the recorder's 3,000 dots).
        {"a body narrower and shorter than the tab sheet",
         kPage,
         {TabRow(u"1", 1, u"One")},
         first,
         a5,
         {"GETPDEV", "TABDRAW 1", "CTM", "CLIP", "ORIGIN 834 0", "ORIGIN -834 0", "ORIGIN 834 3000",
          "ORIGIN -834 -3000", "ORIGIN 834 0", "ORIGIN -834 0", "TABNUMBER 1", "TABDRAW 0"},
         1},
        {"a two-line text", kPage, {TabRow(u"1", 1, u"One\r\nTwo")}, first, nullptr, onPageTab1, 2},
        {"a row for another page",
         kPage,
         {TabRow(u"2", 1, u"Two")},
         first,
         nullptr,
         {"GETPDEV", "TABDRAW 1", "TABDRAW 0"},
         0},
        {"an empty text", kPage, {TabRow(u"1", 1, u"")}, first, nullptr, {"GETPDEV", "TABDRAW 1", "TABDRAW 0"}, 0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        oem_ = OEMDEV{};
        oem_.nOrientation = 1;
        oem_.nPaperSize = kA4;
        oem_.nOutPaperSize = kA4;
        oem_.CoverMFP.bUsePerPageSet = 1;
        oem_.CoverMFP.nPerPageList = kListNumber;
        if (c.settings) {
            c.settings(oem_);
        }
        StoreList(c.rows);
        state_ = c.state;
        EXPECT_EQ(Run(c.event), c.sent);
        EXPECT_EQ(textOuts_, c.textOuts);
    }
}

// Without the PDEV copy, the list or a tab paper that holds a tab, nothing is drawn and the only
// escapes besides the PDEV read are ESC_SETTABDRAW's.
TEST_F(TabTextTest, NothingToDrawSendsOnlyTheTabDrawSwitch)
{
    StoreList({TabRow(u"1", 1, u"One")});
    refuse_ = ESC_GETPDEV;
    for (int event : {DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_ENDDOCPRE}) {
        EXPECT_EQ(Run(event), (Lines{"GETPDEV", "TABDRAW 0"})) << event;
    }
    refuse_ = 0;

    // A job without a per-page list never turns the drawing switch on (nor asks the store for the
    // printer's names).
    oem_.CoverMFP.bUsePerPageSet = 0;
    EXPECT_EQ(Run(DOCUMENTEVENT_ENDPAGE), (Lines{"GETPDEV", "TABDRAW 0"})) << "list switched off";
    oem_.CoverMFP.bUsePerPageSet = 1;
    oem_.CoverMFP.nPerPageList = kListNumber + 1;
    EXPECT_EQ(Run(DOCUMENTEVENT_ENDPAGE), (Lines{"GETPDEV", "TABDRAW 1", "TABDRAW 0"})) << "no such list";
    oem_.CoverMFP.nPerPageList = kListNumber;

    const struct {
        const char* what;
        LONG tabs;
        LONG width;
    } papers[] = {{"no tabs", 0, 2230}, {"negative tab count", -3, 2230}, {"no strip", 5, 2100}};
    for (const auto& p : papers) {
        SCOPED_TRACE(p.what);
        TABPAPER paper = FiveTabs();
        paper.nNumberOfTab = p.tabs;
        paper.sizPaper_cx = p.width;
        StoreList({TabRow(u"1", 0, u"One")}, paper);
        state_.spooling = 1;
        EXPECT_EQ(Run(DOCUMENTEVENT_ENDPAGE), (Lines{"GETPDEV", "TABDRAW 1", "TABBYTE 0 0", "TABDRAW 0"}));
        EXPECT_EQ(textOuts_, 0);
        // A tab given by number, with no tab count to wrap at, is not drawn either.
        StoreList({TabRow(u"1", 1, u"One", 2)}, paper);
        state_.spooling = 0;
        EXPECT_EQ(Run(DOCUMENTEVENT_ENDPAGE), (Lines{"GETPDEV", "TABDRAW 1", "TABDRAW 0"}));
    }
}

// A refused escape ends the drawing for the event; a recording that was begun is still ended and
// the drawing switch is still turned off.
TEST_F(TabTextTest, RefusedEscapeEndsTheDrawing)
{
    const struct {
        ULONG refuse;
        Lines sent;
        int textOuts;
    } cases[] = {
        {ESC_SETCLIPTOPAGE, {"GETPDEV", "TABDRAW 1", "BEGINTAB", "CTM", "CLIP", "ENDTAB", "TABDRAW 0"}, 0},
        {ESC_SETPAGEORIGIN,
         {"GETPDEV", "TABDRAW 1", "BEGINTAB", "CTM", "CLIP", "ORIGIN 214 0", "ENDTAB", "TABDRAW 0"},
         0},
        {ESC_SETTABNUMBER,
         {"GETPDEV", "TABDRAW 1", "BEGINTAB", "CTM", "CLIP", "ORIGIN 214 0", "ORIGIN -214 0", "ORIGIN 214 0",
          "ORIGIN -214 0", "TABNUMBER 1", "ENDTAB", "TABDRAW 0"},
         1},
        {ESC_BEGINTABRECORD, {"GETPDEV", "TABDRAW 1", "BEGINTAB", "TABDRAW 0"}, 0},
    };
    StoreList({TabRow(u"1", 0, u"One"), TabRow(u"1", 0, u"Two")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        refuse_ = c.refuse;
        EXPECT_EQ(Run(DOCUMENTEVENT_ENDPAGE), c.sent);
        EXPECT_EQ(textOuts_, c.textOuts);
    }
}

// The font of a tab text: the at-sign face for text across the tab when the DC has one, else the
// plain face at the same escapement; bold and italic by style; the height from points.
TEST(TabTextFontTest, FaceStyleHeightAndEscapement)
{
    const std::u16string gothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    const struct {
        const char* what;
        std::u16string face;
        LONG orient;
        LONG style;
        DWORD points;
        bool portrait, rot;
        std::u16string chosen;
        LONG weight;
        BYTE italic;
        LONG height;  // 0.1 mm: points x 254 / 72
        LONG escapement;
    } cases[] = {
        {"across, at-sign face present", gothic, 2, 0, 12, true, true, u"@" + gothic, 0, 0, -42, 2700},
        {"across, no at-sign face", u"Arial", 2, 0, 12, true, true, u"Arial", 0, 0, -42, 2700},
        {"along: the plain face only", gothic, 1, 0, 12, true, true, gothic, 0, 0, -42, 900},
        {"bold italic", u"Arial", 1, 3, 10, false, true, u"Arial", FW_BOLD, 1, -35, 0},
        {"bold", u"Arial", 1, 1, 72, false, false, u"Arial", FW_BOLD, 0, -254, 1800},
        {"italic", u"Arial", 2, 2, 36, false, false, u"Arial", 0, 1, -127, 0},
        {"a face the DC lacks", u"No Such Face", 2, 1, 12, false, true, u"No Such Face", FW_BOLD, 0, -42, 1800},
        {"a face the DC lacks, plain", u"No Such Face", 1, 0, 12, true, true, u"No Such Face", FW_NORMAL, 0, -42, 900},
        {"a huge size is capped", u"Arial", 1, 0, 0xFFFFFFFF, true, true, u"Arial", 0, 0, -32767, 900},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TABTEXT text{};
        std::memcpy(text.szFontName, c.face.data(), c.face.size() * sizeof(WCHAR));
        text.nOrient = c.orient;
        text.nStyle = c.style;
        text.dwSize = c.points;
        const LOGFONTW lf = TabTextFont(dc, text, c.portrait, c.rot);
        EXPECT_TRUE(std::u16string(lf.lfFaceName) == c.chosen);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, c.escapement);
        EXPECT_EQ(lf.lfOrientation, c.escapement);
    }
    DeleteDC(dc);
}

}  // namespace
