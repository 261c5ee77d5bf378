// The colour adjustment dialog in the real document sheet (DocumentPropertiesW through the spooler,
// the real modules): from the Quality page's button, each object, the photo object, brightness +3
// typed on the matching page, yellow -3 on the balance page, OK, sheet OK: the DEVMODE handed back
// holds the photo object's values and a job printed with it asks the printer for them; so does a
// job whose values are for all objects alike.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/colour/col_adj_matching_ids.h"
#include "dproc/dialogs/colour/color_adjust_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "testkit/ui.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

class ColourAdjustSheetTest : public sheettest::SheetSessionTest {};

TEST_F(ColourAdjustSheetTest, PhotoBrightnessAndYellowReachThePrintedJob)
{
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_QUALITY_PAGE);
            ASSERT_NE(page, nullptr);
            bool seen = false;
            s.Ui().AnswerDialog(IDD_COLOR_ADJUST, [&](HWND d) {
                seen = true;
                EXPECT_TRUE(s.Ui().Click(d, IDC_COLADJ_EACH_OBJECT));
                EXPECT_TRUE(s.Ui().Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 1));
                // The matching page, shown first: brightness +3 typed into its edit.
                HWND matching = GetDlgItem(d, IDD_COLOR_ADJUST_MATCHING);
                ASSERT_NE(matching, nullptr);
                ASSERT_TRUE(IsWindowVisible(matching));
                EXPECT_TRUE(s.Ui().Type(matching, IDC_COLADJ_BRIGHTNESS, u"3"));
                EXPECT_EQ(SendDlgItemMessageW(matching, IDC_COLADJ_BRIGHTNESS_BAR, TBM_GETPOS, 0, 0), 3);
                testkit::SaveWindowPicture(d, "dialogs", "colour-adjust-sheet-matching");
                HWND tab = GetDlgItem(d, IDC_COLADJ_TAB);
                RECT item = {};
                SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
                EXPECT_TRUE(s.Ui().ClickAt(tab, (item.left + item.right) / 2, (item.top + item.bottom) / 2));
                HWND balance = GetDlgItem(d, IDD_COLOR_ADJUST_BALANCE);
                ASSERT_NE(balance, nullptr);
                SetFocus(GetDlgItem(balance, IDC_COLADJ_YELLOW_TRACK));
                for (int i = 0; i < 3; ++i) {
                    s.Ui().Press(VK_LEFT);
                }
                testkit::SaveWindowPicture(d, "dialogs", "colour-adjust-sheet");
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_COLOR_ADJUST));
            EXPECT_TRUE(seen);
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    const COLORADJUSTMFP& a = reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev.ColorAdjustMFP;
    EXPECT_EQ(a.nMatchSettings, 1);
    EXPECT_EQ(a.nMatchType, 1);
    EXPECT_EQ(a.EachPhoto.Balance.nYellow, -3);
    EXPECT_EQ(a.EachPhoto.Balance.nCyan, 0);
    EXPECT_EQ(a.EachText.Balance.nYellow, 0);
    EXPECT_EQ(a.BalanceAll.nYellow, 0);
    EXPECT_EQ(a.EachPhoto.Match.nBrightness, 3);

    const std::string listing = PrintTwoPages(r.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_NE(listing.find("@PJL SET PHOTOYELLOWBALANCE=-3\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL SET TEXTYELLOWBALANCE=0\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL SET PHOTOBRIGHTNESS=3\n"), std::string::npos) << listing;
    // All objects alike (the dialog's default): the values for all objects are sent, the
    // per-object ones are not.
    std::vector<BYTE> all = r.devMode;
    COLORADJUSTMFP& allObjects = reinterpret_cast<DOCDMODE*>(all.data())->oemDev.ColorAdjustMFP;
    allObjects.nMatchSettings = 0;
    allObjects.MatchAll.nBrightness = 9;
    allObjects.BalanceAll.nYellow = -2;
    const std::string allListing = PrintTwoPages(all, ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_NE(allListing.find("@PJL SET BRIGHTNESS=9\n"), std::string::npos) << allListing;
    EXPECT_NE(allListing.find("@PJL SET YELLOWBALANCE=-2\n"), std::string::npos) << allListing;
    EXPECT_EQ(allListing.find("PHOTOBRIGHTNESS"), std::string::npos) << allListing;
    EXPECT_EQ(allListing.find("TEXTYELLOW"), std::string::npos) << allListing;
}

}  // namespace
