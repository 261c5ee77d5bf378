// The Layout page in the real document sheet (DocumentPropertiesW through the spooler): the user
// turns 4-up on and enters chapter pages, presses OK; the DEVMODE handed back holds both, and an
// eight-page job printed with it has two sheets of four page cells. A second visit makes the job a
// booklet: the job is imposed as one and the printer is told to print both sides.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/sheet_actions.h"
#include "testkit/pictures.h"
#include "testsupport/sheet_session.h"

namespace {

using dproctest::ComboIndexOf;
using dproctest::ComboItemIds;
using dproctest::kClick;
using dproctest::PlaySheetAction;

using sheettest::SheetSession;

class LayoutPageSheetTest : public sheettest::SheetSessionTest {
protected:
    static const OEMDEV& Oem(const std::vector<BYTE>& dm)
    {
        return reinterpret_cast<const DOCDMODE*>(dm.data())->oemDev;
    }
    // Eight pages, each naming itself.
    static std::string EightPages()
    {
        std::string text;
        for (int i = 1; i <= 8; ++i) {
            text += "page " + std::to_string(i) + (i < 8 ? "\f" : "\n");
        }
        return text;
    }
    // The page cells of each printed sheet: each cell is placed with its own page origin.
    static std::vector<size_t> CellsPerSheet(const std::string& listing)
    {
        std::vector<size_t> cells;
        for (size_t at = listing.find("BeginPage"); at != std::string::npos;) {
            const size_t next = listing.find("BeginPage", at + 1);
            cells.push_back(
                Count(listing.substr(at, next == std::string::npos ? std::string::npos : next - at), "SetPageOrigin"));
            at = next;
        }
        return cells;
    }
    // The page numbers in the order the job prints them.
    static std::vector<int> PrintedOrder(const std::string& listing)
    {
        std::vector<int> order;
        const std::string mark = "TextData=ubyte_array(\"page ";
        for (size_t at = listing.find(mark); at != std::string::npos; at = listing.find(mark, at + 1)) {
            order.push_back(std::atoi(listing.c_str() + at + mark.size()));
        }
        return order;
    }
    static size_t Count(const std::string& listing, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = listing.find(what); at != std::string::npos; at = listing.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(LayoutPageSheetTest, FourUpWithChaptersThenBookletReachThePrintedJob)
{
    const auto r = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_LAYOUT_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_NUP));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_LAYOUT_NUP_TYPE, ComboIndexOf(page, IDC_LAYOUT_NUP_TYPE, 2)));
            ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_CHAPTER));
            ASSERT_TRUE(s.Ui().Type(page, IDC_LAYOUT_CHAPTER_PAGES, u"5-7,1,3"));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "layout-four-up");
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = Oem(r.devMode);
    EXPECT_EQ(oem.bNup, 1);
    EXPECT_EQ(oem.nNup, 2);
    EXPECT_EQ(oem.bChapterMode, 1);
    EXPECT_STREQ(oem.szChapterPage, "1,3,5-7");
    EXPECT_EQ(oem.byNupPages, 1);

    const std::string fourUp = PrintText(r.devMode, EightPages(), "four_up", ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_EQ(Count(fourUp, "BeginPage"), 2u) << fourUp;
    EXPECT_EQ(CellsPerSheet(fourUp), (std::vector<size_t>{4, 4})) << fourUp;
    EXPECT_NE(fourUp.find("Text TextData=ubyte_array(\"page 8\")"), std::string::npos);
    EXPECT_NE(fourUp.find("DUPLEX=OFF"), std::string::npos);

    // Booklet on the same settings, chosen on the page.
    const auto b = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_LAYOUT_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_NUP));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_LAYOUT_PRINT_TYPE, ComboIndexOf(page, IDC_LAYOUT_PRINT_TYPE, 3)));
        },
        PSBTN_OK, reinterpret_cast<const DEVMODEW*>(r.devMode.data()));
    ASSERT_EQ(b.result, IDOK);
    const OEMDEV& booklet = Oem(b.devMode);
    EXPECT_EQ(booklet.bNup, 0);
    EXPECT_EQ(booklet.nDuplex, 3);
    EXPECT_EQ(booklet.byNupPages, 0) << "the driver imposes the booklet";
    EXPECT_NE(reinterpret_cast<const DEVMODEW*>(b.devMode.data())->dmDuplex, DMDUP_SIMPLEX);
    const std::string listing = PrintText(b.devMode, EightPages(), "booklet", ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_EQ(Count(listing, "BeginPage"), 4u) << "eight pages: two sheets, both sides\n" << listing;
    EXPECT_NE(listing.find("DUPLEX=ON"), std::string::npos) << listing;
    EXPECT_EQ(CellsPerSheet(listing), (std::vector<size_t>{2, 2, 2, 2}));
    EXPECT_EQ(PrintedOrder(listing), (std::vector<int>{8, 1, 2, 7, 6, 3, 4, 5})) << "folded, the sheets read 1 to 8";
}

}  // namespace

// "Pages per Sheet" switched on, on a new printer and on settings whose N-up type names none of the
// list (an older stored DEVMODE): the list shows the model's default type (2 in 1, option id 1) at
// once, and OK is accepted with that type.
TEST_F(LayoutPageSheetTest, NupSwitchedOnShowsTheDefaultType)
{
    std::u16string name = kPrinter;
    const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
    ASSERT_GT(size, 0);
    std::vector<BYTE> defaults(static_cast<size_t>(size));
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(defaults.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(Oem(defaults).bNup, 0);
    EXPECT_EQ(Oem(defaults).nNup, 1) << "the new printer's N-up type is one of the list";
    std::vector<BYTE> noType = defaults;
    reinterpret_cast<DOCDMODE*>(noType.data())->oemDev.nNup = 0;
    for (const auto* in : {&defaults, &noType}) {
        SCOPED_TRACE(in == &defaults ? "new printer" : "no type");
        LONG shown = -1;
        const auto r = RunSheet(
            sheettest::SheetKind::Document,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_LAYOUT_PAGE);
                ASSERT_NE(page, nullptr);
                ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_NUP));
                const LRESULT sel = SendDlgItemMessageW(page, IDC_LAYOUT_NUP_TYPE, CB_GETCURSEL, 0, 0);
                const std::vector<LONG> ids = ComboItemIds(page, IDC_LAYOUT_NUP_TYPE);
                shown = sel >= 0 && static_cast<size_t>(sel) < ids.size() ? ids[static_cast<size_t>(sel)] : -1;
                EXPECT_TRUE(s.Ok()) << "the page may be left";
            },
            PSBTN_CANCEL, reinterpret_cast<const DEVMODEW*>(in->data()));
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(r.result, IDOK);
        EXPECT_EQ(Oem(r.devMode).bNup, 1);
        EXPECT_EQ(Oem(r.devMode).nNup, 1);
        EXPECT_EQ(Oem(r.devMode).byPosterPages, 1);
    }
}

// The model's rules between paper size, booklet and N-up give one verdict whichever is chosen
// first, and name the setting the choice conflicts with: a booklet on A3 is refused from either
// side, and N-up is turned off by a booklet (after a question) and cannot be turned on beside one.
// One user action a row, the sheet's state carrying from row to row; OK then prints a booklet on
// Letter without N-up.
TEST_F(LayoutPageSheetTest, PaperBookletAndNupRulesHoldInEitherOrder)
{
    constexpr LONG kA3 = 8;
    constexpr LONG kLetter = 1;
    const std::u16string kPaperConflict = u"This setting cannot be used together with:Paper Size (a booklet is printed "
                                          u"on A4, A5, Letter or Statement paper)";
    const std::u16string kBookletConflict = u"This setting cannot be used together with:Booklet";
    const std::u16string kNupOff =
        u"To use this setting, the following settings will be changed:N-up will be set to Off.";
    struct Row {
        const char* what;
        dproctest::SheetAction action;
        SHORT paper;  // the settings after the action
        BYTE printType;
        BYTE nup;
    };
    const Row rows[] = {
        {"A3", {IDD_BASIC_PAGE, IDC_BASIC_PAPER_SIZE, kA3, 0, u""}, kA3, 1, 0},
        {"Booklet on A3: refused, naming the paper",
         {IDD_LAYOUT_PAGE, IDC_LAYOUT_PRINT_TYPE, 3, IDOK, kPaperConflict},
         kA3,
         1,
         0},
        {"Letter", {IDD_BASIC_PAGE, IDC_BASIC_PAPER_SIZE, kLetter, 0, u""}, kLetter, 1, 0},
        {"Booklet on Letter", {IDD_LAYOUT_PAGE, IDC_LAYOUT_PRINT_TYPE, 3, 0, u""}, kLetter, 3, 0},
        {"A3 for a booklet: refused, naming the booklet",
         {IDD_BASIC_PAGE, IDC_BASIC_PAPER_SIZE, kA3, IDOK, kBookletConflict},
         kLetter,
         3,
         0},
        {"2-Sided", {IDD_LAYOUT_PAGE, IDC_LAYOUT_PRINT_TYPE, 2, 0, u""}, kLetter, 2, 0},
        {"N-up on", {IDD_LAYOUT_PAGE, IDC_LAYOUT_NUP, kClick, 0, u""}, kLetter, 2, 1},
        {"Booklet with N-up, No: nothing changes",
         {IDD_LAYOUT_PAGE, IDC_LAYOUT_PRINT_TYPE, 3, IDNO, kNupOff},
         kLetter,
         2,
         1},
        {"Booklet with N-up, Yes: N-up off",
         {IDD_LAYOUT_PAGE, IDC_LAYOUT_PRINT_TYPE, 3, IDYES, kNupOff},
         kLetter,
         3,
         0},
        {"N-up beside a booklet: its check box takes no click",
         {IDD_LAYOUT_PAGE, IDC_LAYOUT_NUP, kClick, 0, u"", false},
         kLetter,
         3,
         0},
    };
    const auto r = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            for (const Row& row : rows) {
                SCOPED_TRACE(row.what);
                HWND page = PlaySheetAction(s, row.action);
                ASSERT_NE(page, nullptr);
                const OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(page));
                ASSERT_NE(oem, nullptr);
                EXPECT_EQ(oem->nPaperSize, row.paper);
                EXPECT_EQ(oem->nDuplex, row.printType);
                EXPECT_EQ(oem->bNup, row.nup);
                // The controls show the settings.
                HWND layout = s.Page(IDD_LAYOUT_PAGE);
                const LRESULT sel = SendDlgItemMessageW(layout, IDC_LAYOUT_PRINT_TYPE, CB_GETCURSEL, 0, 0);
                EXPECT_EQ(ComboItemIds(layout, IDC_LAYOUT_PRINT_TYPE)[static_cast<size_t>(sel)], row.printType);
                EXPECT_EQ(IsDlgButtonChecked(layout, IDC_LAYOUT_NUP), row.nup);
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(layout, IDC_LAYOUT_NUP)) != FALSE, row.printType != 3);
            }
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "layout-booklet-rules");
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    EXPECT_EQ(Oem(r.devMode).nDuplex, 3);
    EXPECT_EQ(Oem(r.devMode).bNup, 0);
    const std::string listing = PrintText(r.devMode, EightPages(), "booklet_rules", ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_EQ(listing.find("@PJL SET NUP="), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL SET DUPLEX=ON"), std::string::npos) << listing;
}
