// The Finishing page as users meet it: the staple and punch rows the binding edge rules out, the
// set count (its edit's limit, the spinner's range, a count refused when the page is left, the
// default put back when division is switched off), a model whose combination list is empty, the
// controls a model without a feature hides, and the user's choices stored through the change
// protocol.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/finishing/finishing_page.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"
#include "testsupport/device_options.h"

namespace {

using dproctest::ComboIndexOf;

class FinishingPageTest : public dproctest::PageTest {
protected:
    HWND OpenFinishingPage()
    {
        HWND page = OpenPage(IDD_FINISHING_PAGE, Prc_DocFinishingProc_T2);
        if (page) {
            Notify(page, PSN_SETACTIVE);
        }
        return page;
    }
    struct Answer {
        INT_PTR handled;
        LONG_PTR result;
    };
    Answer Notify(HWND page, UINT code)
    {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = code;
        SetWindowLongPtrW(page, DWLP_MSGRESULT, -7);
        const INT_PTR handled = SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        return {handled, GetWindowLongPtrW(page, DWLP_MSGRESULT)};
    }
    // The user presses the up-down's arrow: its notification with the step (the page answers it).
    static LONG_PTR Spin(HWND page, int pos, int delta)
    {
        NMUPDOWN ud{};
        ud.hdr.hwndFrom = GetDlgItem(page, IDC_FIN_DIVIDE_SPIN);
        ud.hdr.idFrom = IDC_FIN_DIVIDE_SPIN;
        ud.hdr.code = UDN_DELTAPOS;
        ud.iPos = pos;
        ud.iDelta = delta;
        SendMessageW(page, WM_NOTIFY, IDC_FIN_DIVIDE_SPIN, reinterpret_cast<LPARAM>(&ud));
        return GetWindowLongPtrW(page, DWLP_MSGRESULT);
    }
    static std::u16string Text(HWND page, int id)
    {
        WCHAR text[64] = {};
        GetDlgItemTextW(page, id, text, 64);
        return text;
    }
    // The keys of the rows of a model list that carry the constraint mark.
    static std::set<std::string> MarkedKeys(const FINISHROW* rows)
    {
        std::set<std::string> keys;
        for (const FINISHROW* r = rows; r && r->hd.szKey[0]; ++r) {
            if (r->hd.nFlag) {
                keys.insert(r->hd.szKey);
            }
        }
        return keys;
    }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
};

// The binding edge marks the staple and punch positions it rules out, by each row's own option
// (the sample lists start with their "Off" rows, which no edge rules out); the page repaints them
// with the warning icon. The marks are cleared and made again at every activation.
TEST_F(FinishingPageTest, BindingEdgeMarksTheStapleAndPunchRowsItRulesOut)
{
    struct Case {
        const char* name;
        BYTE binding;
        std::set<std::string> staples;
        std::set<std::string> punches;
    };
    const Case cases[] = {
        {"left (15)",
         15,
         {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"},
         {"TwoHolesRight", "TwoHolesTop", "ThreeHolesRight", "ThreeHolesTop", "FourHolesRight", "FourHolesTop"}},
        {"top (17)",
         17,
         {"TwoStaplesLeft", "TwoStaplesRight"},
         {"TwoHolesLeft", "TwoHolesRight", "ThreeHolesLeft", "ThreeHolesRight", "FourHolesLeft", "FourHolesRight"}},
        {"right (16)",
         16,
         {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop"},
         {"TwoHolesLeft", "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft", "FourHolesTop"}},
    };
    StartPages(nullptr);
    HWND page = OpenFinishingPage();
    ASSERT_NE(page, nullptr);
    const MODELINFO* mi = GetModelInfo();
    ASSERT_NE(mi, nullptr);
    const auto includes = [](const std::set<std::string>& all, const std::set<std::string>& part) {
        return std::includes(all.begin(), all.end(), part.begin(), part.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On the page the rules may mark further rows (the saddle stitch); the edge's are among them.
        Oem().nBinding = c.binding;
        Notify(page, PSN_SETACTIVE);
        EXPECT_TRUE(includes(MarkedKeys(mi->pStaple), c.staples));
        EXPECT_TRUE(includes(MarkedKeys(mi->pHolePunch), c.punches));
        ClearFinisherRowMarks(mi);
        MarkFinisherRowsByEdge(mi, c.binding);
        EXPECT_EQ(MarkedKeys(mi->pStaple), c.staples);
        EXPECT_EQ(MarkedKeys(mi->pHolePunch), c.punches);
    }
    // An edge outside 15 to 17 adds nothing; clearing takes every mark off.
    ClearFinisherRowMarks(mi);
    for (LONG edge : {0L, 14L, 18L}) {
        MarkFinisherRowsByEdge(mi, edge);
        EXPECT_TRUE(MarkedKeys(mi->pStaple).empty()) << edge;
        EXPECT_TRUE(MarkedKeys(mi->pHolePunch).empty()) << edge;
    }
    DestroyWindow(page);
}

// The set count with the limits 1 and 9999: a four-character edit, a spinner that stays within the
// range, 0 stored while typed and refused when the page is left, and switching division off with
// that count restores the default.
TEST_F(FinishingPageTest, SetCountKeepsToTheModelsLimits)
{
    StartPages(nullptr,
               {{"DivideFinish        min=1 max=999 default=1", "DivideFinish        min=1 max=9999 default=2"}});
    HWND page = OpenFinishingPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_FIN_DIVIDE_COUNT, EM_GETLIMITTEXT, 0, 0), 4);
    const LRESULT range = SendDlgItemMessageW(page, IDC_FIN_DIVIDE_SPIN, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 9999) << "upper";
    EXPECT_EQ(HIWORD(range), 1) << "lower";
    EXPECT_FALSE(Enabled(page, IDC_FIN_DIVIDE_COUNT)) << "division is off";

    ASSERT_TRUE(ui_->Click(page, IDC_FIN_DIVIDE));
    EXPECT_EQ(Oem().bPageLoop, 1);
    ASSERT_TRUE(Enabled(page, IDC_FIN_DIVIDE_COUNT));

    // The spinner writes the edit itself and never leaves the range.
    struct Step {
        int pos;
        int delta;
        const char16_t* shown;
        SHORT stored;
    };
    const Step steps[] = {{9998, 1, u"9999", 9999}, {9999, 1, u"9999", 9999}, {1, -1, u"1", 1}, {5, 10, u"15", 15}};
    for (const Step& s : steps) {
        EXPECT_EQ(Spin(page, s.pos, s.delta), TRUE) << "the up-down's own step is refused";
        EXPECT_EQ(Text(page, IDC_FIN_DIVIDE_COUNT), s.shown);
        EXPECT_EQ(Oem().nPageLoopNum, s.stored);
    }

    ui_->Forget();
    ASSERT_TRUE(ui_->Type(page, IDC_FIN_DIVIDE_COUNT, u"0"));
    EXPECT_EQ(Oem().nPageLoopNum, 0) << "stored while typing";
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    const Answer a = Notify(page, PSN_KILLACTIVE);
    EXPECT_EQ(a.result, TRUE) << "the page is kept";
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"out of range"), std::u16string::npos) << testkit::U8(boxes[0].text);
    EXPECT_NE(boxes[0].text.find(u"1 to 9999"), std::u16string::npos) << testkit::U8(boxes[0].text);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_FIN_DIVIDE_COUNT);

    // Division off: the default count comes back and the page may be left.
    ASSERT_TRUE(ui_->Click(page, IDC_FIN_DIVIDE));
    EXPECT_EQ(Oem().bPageLoop, 0);
    EXPECT_EQ(Oem().nPageLoopNum, 2);
    EXPECT_EQ(Text(page, IDC_FIN_DIVIDE_COUNT), u"2");
    ui_->Forget();
    EXPECT_EQ(Notify(page, PSN_KILLACTIVE).result, FALSE);
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    DestroyWindow(page);
}

// A model whose combination list is empty (the list is hidden on this page anyway), and one whose
// folding list is empty, still let the user leave the page.
TEST_F(FinishingPageTest, EmptyListsDoNotTrapThePage)
{
    StartPages(nullptr, {{"    InterimAuthenticSetting \"Enable\"\n",
                          "    InterimAuthenticSetting \"Enable\"\n    Engine2in1              \"Enable\"\n"},
                         {"section Combination records Option148 default=CombinationOff\n",
                          "section Combination records Option148\n"},
                         {"    CombinationOff      \"Off\"                   id=0 info=\"OFF\"\n"
                          "    CombinationBooklet  \"Booklet\"               id=1 info=\"BOOKLET\"\n"
                          "    CombinationChapter  \"Chapter\"               id=2 info=\"CHAPTER\"\n",
                          ""}});
    ASSERT_NE(GetModelInfo(), nullptr);
    ASSERT_TRUE(GetModelInfo()->aFeature[MF_Engine2in1]);
    HWND page = OpenFinishingPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_FIN_COMBINATION_MODE, CB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(Visible(page, IDC_FIN_COMBINATION_MODE)) << "always hidden on this page";
    ui_->Forget();
    EXPECT_EQ(Notify(page, PSN_KILLACTIVE).result, FALSE);
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    DestroyWindow(page);
}

// The user's finishing choices, one action each, reach the settings; a feature the model lacks
// hides its controls for good.
TEST_F(FinishingPageTest, ChoicesAreStoredAndMissingFeaturesHidden)
{
    StartPages(nullptr, {{"    Tandem                  \"Enable\"\n", ""}});
    sampletest::SelectDeviceOptions(*GetSheetDevOption(&ctx_), sampletest::FullFinisher());  // finishing installed
    HWND page = OpenFinishingPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Visible(page, IDC_FIN_TANDEM));
    EXPECT_FALSE(Visible(page, IDC_FIN_TANDEM_STOP));
    EXPECT_TRUE(Visible(page, IDC_FIN_PILE_MODE));
    EXPECT_FALSE(Visible(page, IDC_FIN_COMBINATION));

    EXPECT_FALSE(Enabled(page, IDC_FIN_STAPLE_MODE)) << "staple is off";
    ASSERT_TRUE(ui_->Click(page, IDC_FIN_STAPLE));
    EXPECT_EQ(Oem().bStaple, 1);
    EXPECT_TRUE(Enabled(page, IDC_FIN_STAPLE_MODE));
    ASSERT_TRUE(ui_->Choose(page, IDC_FIN_STAPLE_MODE, ComboIndexOf(page, IDC_FIN_STAPLE_MODE, 5)));
    EXPECT_EQ(Oem().nStapleMode, 5);
    ASSERT_TRUE(ui_->Click(page, IDC_FIN_PUNCH));
    ASSERT_TRUE(ui_->Choose(page, IDC_FIN_PUNCH_MODE, ComboIndexOf(page, IDC_FIN_PUNCH_MODE, 7)));
    EXPECT_EQ(Oem().bPunch, 1);
    EXPECT_EQ(Oem().nPunchNum, 7);
    ASSERT_TRUE(ui_->Click(page, IDC_FIN_FOLDING));
    ASSERT_TRUE(ui_->Choose(page, IDC_FIN_FOLDING_MODE, ComboIndexOf(page, IDC_FIN_FOLDING_MODE, 3)));
    EXPECT_EQ(Oem().nFoldingMode, 3);
    ASSERT_TRUE(ui_->Choose(page, IDC_FIN_OUTPUT_TRAY, ComboIndexOf(page, IDC_FIN_OUTPUT_TRAY, 2)));
    EXPECT_EQ(Oem().nOutBin, 2);
    ASSERT_TRUE(ui_->Choose(page, IDC_FIN_OUTPUT_ORDER, ComboIndexOf(page, IDC_FIN_OUTPUT_ORDER, 1)));
    EXPECT_EQ(Oem().nOutputMode, 1);
    ASSERT_TRUE(ui_->Click(page, IDC_FIN_PILE_MODE));
    EXPECT_EQ(Oem().bPileMode, 1);
    testkit::SaveWindowPicture(page, "pages", "finishing-choices");

    // Default puts the page's fields back.
    OEMDEV d{};
    ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &d));
    ASSERT_TRUE(ui_->Click(page, IDC_PAGE_DEFAULT));
    EXPECT_EQ(Oem().bStaple, d.bStaple);
    EXPECT_EQ(Oem().bPunch, d.bPunch);
    EXPECT_EQ(Oem().nOutBin, d.nOutBin);
    EXPECT_EQ(Oem().nOutputMode, d.nOutputMode);
    EXPECT_EQ(Oem().bPileMode, d.bPileMode);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_FIN_STAPLE), d.bStaple ? BST_CHECKED : BST_UNCHECKED);
    DestroyWindow(page);
}

}  // namespace
