// The Finishing page in the real document sheet (DocumentPropertiesW through the spooler), on a
// printer with the booklet finisher and the punch kit (the model's rules refuse finishing the
// installed options cannot do): the user staples twice on the left, punches two holes, folds, sends
// the job to the finisher tray in reverse order and divides it into sets of three, presses OK; the
// DEVMODE handed back holds every choice and a job printed with it tells the printer each of them in
// its PJL header.
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/sheet_actions.h"
#include "testkit/pictures.h"
#include "testsupport/device_options.h"
#include "testsupport/sheet_session.h"

namespace {

using dproctest::ComboIndexOf;
using dproctest::kClick;
using dproctest::PlaySheetAction;

using sheettest::SheetSession;

class FinishingPageSheetTest : public sheettest::SheetSessionTest {};

TEST_F(FinishingPageSheetTest, FinishingChoicesReachThePrintedJob)
{
    sampletest::InstallDeviceOptions(printer_, sampletest::FullFinisher());
    const auto r = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_FINISHING_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Click(page, IDC_FIN_STAPLE));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_STAPLE_MODE, ComboIndexOf(page, IDC_FIN_STAPLE_MODE, 5)));
            ASSERT_TRUE(s.Ui().Click(page, IDC_FIN_PUNCH));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_PUNCH_MODE, ComboIndexOf(page, IDC_FIN_PUNCH_MODE, 4)));
            ASSERT_TRUE(s.Ui().Click(page, IDC_FIN_FOLDING));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_FOLDING_MODE, ComboIndexOf(page, IDC_FIN_FOLDING_MODE, 3)));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_OUTPUT_TRAY, ComboIndexOf(page, IDC_FIN_OUTPUT_TRAY, 2)));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_OUTPUT_ORDER, ComboIndexOf(page, IDC_FIN_OUTPUT_ORDER, 1)));
            ASSERT_TRUE(s.Ui().Click(page, IDC_FIN_DIVIDE));
            ASSERT_TRUE(s.Ui().Type(page, IDC_FIN_DIVIDE_COUNT, u"3"));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "finishing");
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    EXPECT_EQ(oem.bStaple, 1);
    EXPECT_EQ(oem.nStapleMode, 5);
    EXPECT_EQ(oem.bPunch, 1);
    EXPECT_EQ(oem.nPunchNum, 4);
    EXPECT_EQ(oem.bFolding, 1);
    EXPECT_EQ(oem.nFoldingMode, 3);
    EXPECT_EQ(oem.nOutBin, 2);
    EXPECT_EQ(oem.nOutputMode, 1);
    EXPECT_EQ(oem.bPageLoop, 1);
    EXPECT_EQ(oem.nPageLoopNum, 3);

    const std::string listing = PrintText(r.devMode, "finished\n", "finishing", ZUNTAR_EXE, PXLDUMP_EXE);
    for (const char* line :
         {"@PJL SET STAPLE=ANY2POINT", "@PJL SET STAPLEEDGE=LEFT", "@PJL SET PUNCH=ON", "@PJL SET PUNCHHOLE=2",
          "@PJL SET FOLD=HALFFOLD", "@PJL SET OUTBIN=FINISHERTRAY", "@PJL SET OUTPUTFACE=FACEDOWN",
          "@PJL SET OUTPUTORDER=REVERSE", "@PJL SET JOBSEPARATION=ON", "@PJL SET PAGESPERSET=3"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    }
}

// Every switch of the page on: its list or count stays enabled each time the page comes to the
// front again, after another tab and in the next sheet, and the lists still take a choice.
TEST_F(FinishingPageSheetTest, SwitchedOnControlsStayEnabledWhenThePageComesBack)
{
    struct Switch {
        int check;
        std::vector<int> controls;
    };
    const Switch switches[] = {
        {IDC_FIN_STAPLE, {IDC_FIN_STAPLE_MODE}},
        {IDC_FIN_PUNCH, {IDC_FIN_PUNCH_MODE}},
        {IDC_FIN_FOLDING, {IDC_FIN_FOLDING_MODE}},
        {IDC_FIN_DIVIDE, {IDC_FIN_DIVIDE_LABEL, IDC_FIN_DIVIDE_COUNT, IDC_FIN_DIVIDE_SPIN, IDC_FIN_DIVIDE_RANGE}},
    };
    auto expectEnabled = [&](HWND page, const char* when) {
        for (const Switch& sw : switches) {
            EXPECT_EQ(IsDlgButtonChecked(page, sw.check), BST_CHECKED) << when << ": " << sw.check;
            for (int id : sw.controls) {
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, id))) << when << ": " << id;
            }
        }
    };
    sampletest::InstallDeviceOptions(printer_, sampletest::FullFinisher());
    const auto first = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_FINISHING_PAGE);
            ASSERT_NE(page, nullptr);
            for (const Switch& sw : switches) {
                ASSERT_TRUE(s.Ui().Click(page, sw.check));
            }
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_STAPLE_MODE, ComboIndexOf(page, IDC_FIN_STAPLE_MODE, 5)));
            ASSERT_NE(s.Page(IDD_BASIC_PAGE), nullptr);
            ASSERT_EQ(s.Page(IDD_FINISHING_PAGE), page);
            expectEnabled(page, "back from the Basic page");
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_STAPLE_MODE, ComboIndexOf(page, IDC_FIN_STAPLE_MODE, 3)));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_PUNCH_MODE, ComboIndexOf(page, IDC_FIN_PUNCH_MODE, 4)));
            ASSERT_TRUE(s.Ui().Type(page, IDC_FIN_DIVIDE_COUNT, u"4"));
        },
        PSBTN_OK);
    ASSERT_EQ(first.result, IDOK);
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(first.devMode.data())->oemDev;
    EXPECT_EQ(oem.nStapleMode, 3);
    EXPECT_EQ(oem.nPunchNum, 4);
    EXPECT_EQ(oem.nPageLoopNum, 4);

    const auto second = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_FINISHING_PAGE);
            ASSERT_NE(page, nullptr);
            expectEnabled(page, "the next sheet");
            ASSERT_TRUE(s.Ui().Choose(page, IDC_FIN_FOLDING_MODE, ComboIndexOf(page, IDC_FIN_FOLDING_MODE, 3)));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "finishing-again");
        },
        PSBTN_OK, reinterpret_cast<const DEVMODEW*>(first.devMode.data()));
    ASSERT_EQ(second.result, IDOK);
    EXPECT_EQ(reinterpret_cast<const DOCDMODE*>(second.devMode.data())->oemDev.nFoldingMode, 3);
}

// The staple position follows the binding, or the user is told: with two staples on the left, a
// binding on the right long edge asks to move them to the right (No keeps the binding, Yes moves
// both), and two staples on the left beside that binding are refused with the reason. One user
// action a row; OK then prints the binding and the staples on the same edge.
TEST_F(FinishingPageSheetTest, StaplesFollowTheBindingOrTheUserIsTold)
{
    constexpr LONG kTwoStaplesLeft = 5;
    constexpr LONG kTwoStaplesRight = 6;
    constexpr LONG kLongEdgeLeft = 0;
    constexpr LONG kLongEdgeRight = 1;
    const std::u16string kMove =
        u"To use this setting, the following settings will be changed:\r\nStaple will be set to 2 Staples (Right).";
    const std::u16string kRefuse =
        u"This setting cannot be used together with:\r\nBinding Edge (staples and holes on the "
        u"left edge need the binding on the left)";
    struct Row {
        const char* what;
        dproctest::SheetAction action;
        BYTE binding;  // the settings after the action
        BYTE staple;
    };
    const Row rows[] = {
        {"Staple on", {IDD_FINISHING_PAGE, IDC_FIN_STAPLE, kClick, 0, u""}, kLongEdgeLeft, 0},
        {"2 Staples (Left)",
         {IDD_FINISHING_PAGE, IDC_FIN_STAPLE_MODE, kTwoStaplesLeft, 0, u""},
         kLongEdgeLeft,
         kTwoStaplesLeft},
        {"Long Edge (Right), No",
         {IDD_LAYOUT_PAGE, IDC_LAYOUT_BINDING, kLongEdgeRight, IDNO, kMove},
         kLongEdgeLeft,
         kTwoStaplesLeft},
        {"Long Edge (Right), Yes",
         {IDD_LAYOUT_PAGE, IDC_LAYOUT_BINDING, kLongEdgeRight, IDYES, kMove},
         kLongEdgeRight,
         kTwoStaplesRight},
        {"2 Staples (Left) beside it: refused",
         {IDD_FINISHING_PAGE, IDC_FIN_STAPLE_MODE, kTwoStaplesLeft, IDOK, kRefuse},
         kLongEdgeRight,
         kTwoStaplesRight},
    };
    sampletest::InstallDeviceOptions(printer_, sampletest::FullFinisher());
    const auto r = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            for (const Row& row : rows) {
                SCOPED_TRACE(row.what);
                HWND page = PlaySheetAction(s, row.action);
                ASSERT_NE(page, nullptr);
                const OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(page));
                ASSERT_NE(oem, nullptr);
                EXPECT_EQ(oem->nBinding, row.binding);
                if (row.staple) {
                    EXPECT_EQ(oem->nStapleMode, row.staple);
                    HWND finishing = s.Page(IDD_FINISHING_PAGE);
                    const LRESULT sel = SendDlgItemMessageW(finishing, IDC_FIN_STAPLE_MODE, CB_GETCURSEL, 0, 0);
                    ASSERT_GE(sel, 0);
                    EXPECT_EQ(dproctest::ComboItemIds(finishing, IDC_FIN_STAPLE_MODE)[static_cast<size_t>(sel)],
                              row.staple)
                        << "the list shows the staples the job gets";
                }
            }
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "finishing-staples-right");
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    const std::string listing = PrintText(r.devMode, "stapled\n", "staples_right", ZUNTAR_EXE, PXLDUMP_EXE);
    for (const char* line : {"@PJL SET BINDINGSIDE=RIGHT", "@PJL SET STAPLE=ANY2POINT", "@PJL SET STAPLEEDGE=RIGHT"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    }
}

// Without a finisher the finishing it would do cannot be chosen: the check boxes of stapling, hole
// punching, folding and centre stapling take no click (their stop icons tell why), and settings
// that ask for them (an application's DEVMODE) are turned off when the sheet shows them, so the
// job carries none.
TEST_F(FinishingPageSheetTest, FinishingWithoutTheFinisherIsOffAndCannotBeChosen)
{
    std::u16string name = kPrinter;
    const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
    ASSERT_GT(size, 0);
    std::vector<BYTE> in(static_cast<size_t>(size));
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(in.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    OEMDEV& asked = reinterpret_cast<DOCDMODE*>(in.data())->oemDev;
    asked.bStaple = 1;
    asked.nStapleMode = 5;
    asked.bFolding = 1;
    asked.bCenterStapleFold = 1;
    const int checks[] = {IDC_FIN_STAPLE, IDC_FIN_PUNCH, IDC_FIN_FOLDING, IDC_FIN_CENTER_STAPLE};
    const auto r = RunSheet(
        sheettest::SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_FINISHING_PAGE);
            ASSERT_NE(page, nullptr);
            for (int check : checks) {
                SCOPED_TRACE(check);
                EXPECT_FALSE(s.Ui().Click(page, check)) << "disabled";
                EXPECT_EQ(IsDlgButtonChecked(page, check), 0u);
            }
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "finishing-no-finisher");
        },
        PSBTN_OK, reinterpret_cast<const DEVMODEW*>(in.data()));
    ASSERT_EQ(r.result, IDOK);
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    EXPECT_EQ(oem.bStaple, 0);
    EXPECT_EQ(oem.bFolding, 0);
    EXPECT_EQ(oem.bCenterStapleFold, 0);
    const std::string listing = PrintText(r.devMode, "plain\n", "no_finisher", ZUNTAR_EXE, PXLDUMP_EXE);
    for (const char* line : {"@PJL SET STAPLE", "@PJL SET FOLD"}) {
        EXPECT_EQ(listing.find(line), std::string::npos) << line << "\n" << listing;
    }
}

}  // namespace
