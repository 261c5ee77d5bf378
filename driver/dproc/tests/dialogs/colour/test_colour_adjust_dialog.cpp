// The colour adjustment dialog as the user meets it: opened through its launcher from the Quality
// page, its object choice, tabs and pages driven one user action per step (each case a table of
// steps: the action, then what must hold), ending in the settings they leave. The page sets and
// the forwarding of the Default command are tables of their own.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/dialogs/colour/col_adj_dialog.h"
#include "dproc/dialogs/colour/col_adj_pages.h"
#include "dproc/dialogs/colour/color_adjust_ids.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/colour/icc_prof_ids.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/store/res_profiles.h"
#include "dproc/tests/dialogs/colour/res_profile_entry.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

// Reads the window's own WS_VISIBLE bit, so the answer does not depend on its parents being shown.
// A null window, such as a page that was not built, counts as hidden.
bool Visible(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// A page is a child of the dialog whose control id is its template number, so 147, 148, 149, 162
// and 189 find the pages; the result is null while a page is not built.
HWND Page(HWND d, LONG templateId) { return GetDlgItem(d, templateId); }
HWND Tab(HWND d) { return GetDlgItem(d, IDC_COLADJ_TAB); }
// The page of the selected tab.
HWND SelectedPage(HWND d)
{
    // The tab item carries the window of its page in lParam. With no tab selected TCM_GETCURSEL
    // gives -1, and the function returns null without asking for an item.
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    const LRESULT cur = SendMessageW(Tab(d), TCM_GETCURSEL, 0, 0);
    return cur >= 0 && SendMessageW(Tab(d), TCM_GETITEMW, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(&item))
               ? reinterpret_cast<HWND>(item.lParam)
               : nullptr;
}
LRESULT TabCount(HWND d) { return SendMessageW(Tab(d), TCM_GETITEMCOUNT, 0, 0); }
LRESULT CurTab(HWND d) { return SendMessageW(Tab(d), TCM_GETCURSEL, 0, 0); }
std::u16string TabText(HWND d, int index)
{
    // Zeroed, so a tab index that does not exist gives an empty string rather than leftover text.
    WCHAR text[96] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 96;
    SendMessageW(Tab(d), TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}
std::u16string Text(HWND d, int id)
{
    WCHAR text[64] = {};
    GetDlgItemTextW(d, id, text, 64);
    return text;
}

// One user action and what must hold after it. Either function may be empty: `act` for a look at
// the dialog as opened, `check` where a later step or the end of the test does the judging.
struct Step {
    const char* what;
    std::function<void(HWND)> act;
    std::function<void(HWND)> check;
};

// The base of the dialog tests. A test prepares the settings through Oem(), hands its steps to
// Play, and looks at the settings again after Play has returned the dialog's result.
class ColourAdjustDlgTest : public dproctest::PageTest {
protected:
    // The order matters: the pages need the base fixture, and the Quality page opened on them is
    // the window the dialog is launched from.
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages();
        page_ = OpenPage(IDD_QUALITY_PAGE, Prc_DocQualityProc);
        ASSERT_NE(page_, nullptr);
    }
    // The script is registered first because the launcher is modal: it returns after the dialog
    // has closed, and the steps run inside that call. That is also why the lambda may capture by
    // reference. `end` is the button clicked last, and 0 leaves the closing to the steps; without
    // `ctx` the fixture's own context is used.
    INT_PTR Play(const std::vector<Step>& steps, int end, const UICONTEXT* ctx = nullptr)
    {
        ui_->AnswerDialog(IDD_COLOR_ADJUST, [&](HWND d) {
            for (const Step& s : steps) {
                SCOPED_TRACE(s.what);
                if (s.act) {
                    s.act(d);
                }
                if (s.check) {
                    s.check(d);
                }
            }
            if (end) {
                EXPECT_TRUE(ui_->Click(d, end));
            }
        });
        return PopupColorAdjustDlg(page_, reinterpret_cast<LPARAM>(ctx ? ctx : &ctx_));
    }
    // Clicks the middle of the tab instead of sending TCM_SETCURSEL, since that message sends no
    // TCN_SELCHANGING and the shown page could not refuse. The result tells that the click was
    // made, not that the tab changed: with a refusing page it is true although the tab stays.
    bool PickTab(HWND d, int index)
    {
        RECT r = {};
        SendMessageW(Tab(d), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return ui_->ClickAt(Tab(d), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Each object, then object `object` of the list.
    void EachObject(HWND d, int object)
    {
        // The button goes first because the list is disabled until each-object mode is on.
        EXPECT_TRUE(ui_->Click(d, IDC_COLADJ_EACH_OBJECT));
        EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), object));
    }
    // Moves trackbar `id` of `page` by `steps` with the arrow keys (negative: left).
    void Slide(HWND page, int id, int steps)
    {
        // Key presses go to the focused window. One arrow key moves the trackbar by one, so -3
        // sends VK_LEFT three times and 0 sends nothing.
        SetFocus(GetDlgItem(page, id));
        for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
            ui_->Press(steps < 0 ? VK_LEFT : VK_RIGHT);
        }
    }
    HWND page_ = nullptr;
};

// The page sets of the four kinds of sheet and model, the template of each tab, and the page that
// gets the dialog's Default command.
TEST(ColourAdjustPageSets, SetsTabsAndDefaultForwarding)
{
    // `pages` lists the templates in tab order. 148 appears when uiCore is set, with or without
    // icc; 189 needs icc without uiCore. That last kind alone has a different set for a figure,
    // where 189 and 162 replace the three tabs.
    struct Set {
        ColAdjKind kind;
        bool figureEach;
        std::vector<LONG> pages;
    };
    const Set sets[] = {
        {{true, false}, false, {147, 148, 149}}, {{true, true}, true, {147, 148, 149}},
        {{false, false}, false, {147, 149}},     {{false, false}, true, {147, 149}},
        {{false, true}, false, {147, 189, 149}}, {{false, true}, true, {189, 162}},
    };
    for (const Set& s : sets) {
        SCOPED_TRACE(testing::Message() << s.kind.uiCore << s.kind.icc << s.figureEach);
        LONG out[3] = {};
        const int n = ColAdjPageSet(s.kind, s.figureEach, out);
        EXPECT_EQ(std::vector<LONG>(out, out + n), s.pages);
        // Runs past both ends on purpose: -1 and 3 fall back to tab 0, while 2 in a two-tab set is
        // a known index without a page and gives 0.
        for (LONG tab = -1; tab < 4; ++tab) {
            const LONG shown = tab >= 0 && tab < 3 ? tab : 0;  // any other index is tab 0
            EXPECT_EQ(ColAdjTabTemplate(s.kind, s.figureEach, tab), shown < n ? s.pages[shown] : 0) << tab;
        }
    }
    // Mode 1 with object 2 is the figure of each-object mode. The hosted ICC kind has tabs for it,
    // so it does not stand alone there, and in mode 0 the object chosen does not matter.
    EXPECT_TRUE(IsColAdjStandAloneFigure({true, false}, 1, 2));
    EXPECT_FALSE(IsColAdjStandAloneFigure({false, true}, 1, 2));
    EXPECT_FALSE(IsColAdjStandAloneFigure({true, false}, 0, 2));

    struct Forward {
        bool icc;
        BYTE mode;
        LONG object;
        LONG tab;
        LONG target;
    };
    // The shown tab is normally the target, and 0 means none. In mode 1 the tab must belong to the
    // object's set, so 162 gives 0 for object 0. A figure without icc goes to 162 although the
    // hidden tab is still 147; with icc, 147 is not in the figure's set and gives 0. Mode 2,
    // object -1 and tab 0 have no target either.
    const Forward forwards[] = {
        {false, 0, 0, 148, 148}, {false, 0, 2, 149, 149}, {false, 1, 1, 148, 148}, {false, 1, 0, 162, 0},
        {false, 1, 2, 147, 162}, {true, 1, 2, 189, 189},  {true, 1, 2, 162, 162},  {true, 1, 2, 147, 0},
        {false, 0, -1, 148, 0},  {false, 0, 0, 0, 0},     {false, 2, 0, 148, 0},
    };
    for (const Forward& f : forwards) {
        EXPECT_EQ(ColAdjDefaultTarget(f.icc, f.mode, f.object, f.tab), f.target)
            << f.icc << " " << +f.mode << " " << f.object << " " << f.tab;
    }
}

// Photo object, yellow -3 with the trackbar: only EachPhoto.Balance.nYellow (and the mode and
// object) change; OK keeps it.
TEST_F(ColourAdjustDlgTest, PhotoYellowMinusThreeChangesOnlyThatField)
{
    // A copy of the whole settings record, later turned into the expected one, so a change in an
    // unrelated field shows up too.
    const OEMDEV before = Oem();
    const INT_PTR r =
        Play({{"opened: three tabs, the matching page shown", nullptr,
               [&](HWND d) {
                   ASSERT_EQ(TabCount(d), 3);
                   EXPECT_EQ(TabText(d, 0), u"Colour Matching");
                   EXPECT_EQ(TabText(d, 1), u"Colour Balance");
                   EXPECT_EQ(TabText(d, 2), u"Other Settings");
                   EXPECT_TRUE(Visible(Page(d, 147)));
                   EXPECT_FALSE(Visible(Page(d, 148)));
                   EXPECT_FALSE(Enabled(d, IDC_COLADJ_OBJECT_LIST));
                   EXPECT_FALSE(Visible(GetDlgItem(d, IDC_COLADJ_MANAGE_PROFILE)));
               }},
              {"each object, photo", [&](HWND d) { EachObject(d, 1); },
               [&](HWND d) {
                   // The settings are written as the user acts, not at OK; that is why Cancel has
                   // to put them back.
                   EXPECT_EQ(Oem().ColorAdjustMFP.nMatchSettings, 1);
                   EXPECT_EQ(Oem().ColorAdjustMFP.nMatchType, 1);
                   EXPECT_TRUE(Enabled(d, IDC_COLADJ_OBJECT_LIST));
               }},
              {"the balance tab", [&](HWND d) { EXPECT_TRUE(PickTab(d, 1)); },
               [&](HWND d) {
                   EXPECT_EQ(CurTab(d), 1);
                   EXPECT_TRUE(Visible(Page(d, 148)));
                   EXPECT_EQ(Text(Page(d, 148), IDC_COLADJ_YELLOW_MIN), u"-9");
                   EXPECT_EQ(Text(Page(d, 148), IDC_COLADJ_YELLOW_MAX), u"+9");
               }},
              {"yellow three steps left", [&](HWND d) { Slide(Page(d, 148), IDC_COLADJ_YELLOW_TRACK, -3); },
               [&](HWND d) {
                   EXPECT_EQ(Text(Page(d, 148), IDC_COLADJ_YELLOW_EDIT), u"-3");
                   EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Balance.nYellow, -3);
                   EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "colour_adjust_balance").empty());
               }}},
             IDOK);
    EXPECT_EQ(r, IDOK);
    // Starts from the old record and sets just the three fields the steps may change, then
    // compares byte by byte.
    OEMDEV expected = before;
    expected.ColorAdjustMFP.nMatchSettings = 1;
    expected.ColorAdjustMFP.nMatchType = 1;
    expected.ColorAdjustMFP.EachPhoto.Balance.nYellow = -3;
    // The preset mark is the only other thing that may change.
    expected.byEasySetKind = Oem().byEasySetKind;
    std::memcpy(expected.szEasySetName, Oem().szEasySetName, sizeof expected.szEasySetName);
    EXPECT_EQ(std::memcmp(&expected, &Oem(), sizeof expected), 0);
    // No backup of the settings may remain in the context once the dialog has closed, after OK
    // just as after Cancel.
    EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u);
}

// A save checks cyan, magenta, yellow, black in that order and stores nothing until all are valid:
// a lone "-" and "12" are refused with their own messages, the focus on the bad edit.
TEST_F(ColourAdjustDlgTest, SaveChecksCyanMagentaYellowBlackInOrder)
{
    // The four values start at 1 rather than 0, so an entry that keeps its old value can be told
    // from one that was reset.
    Oem().ColorAdjustMFP.BalanceAll = {1, 1, 1, 1};
    // One answer per warning, queued before Play because a box blocks the click on OK that raises
    // it.
    ui_->AnswerMessageBox(u"", IDOK);
    ui_->AnswerMessageBox(u"", IDOK);
    ui_->AnswerMessageBox(u"", IDOK);
    const INT_PTR r = Play(
        {{"the balance tab; black 12, yellow a lone minus, magenta 12 typed",
          [&](HWND d) {
              EXPECT_TRUE(PickTab(d, 1));
              // The edits are filled from black back to cyan, the reverse of the checking order,
              // so the order of the warnings cannot come from the order of typing.
              EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_BLACK_EDIT, u"12"));
              EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_YELLOW_EDIT, u"-"));
              EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_MAGENTA_EDIT, u"12"));
              EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_CYAN_EDIT, u"-4"));
          },
          [&](HWND) {
              // Typing stores only valid numbers in range.
              EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nCyan, -4);
              EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nMagenta, 1);
              EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nYellow, 1);
              EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nBlack, 1);
          }},
         {"OK: magenta first", [&](HWND d) { EXPECT_TRUE(ui_->Click(d, IDOK)); },
          [&](HWND d) {
              // A refused save leaves the dialog open, with the bad edit focused for the
              // correction.
              EXPECT_TRUE(IsWindow(d));
              ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
              EXPECT_EQ(ui_->MessageBoxes()[0].caption, u"Warning");
              EXPECT_EQ(ui_->MessageBoxes()[0].text,
                        u"The value is out of range. \nEnter a magenta balance from -9 to 9.");
              EXPECT_NE(ui_->MessageBoxes()[0].type & MB_ICONWARNING, 0u);
              EXPECT_EQ(GetFocus(), GetDlgItem(Page(d, 148), IDC_COLADJ_MAGENTA_EDIT));
          }},
         {"magenta 2, OK: yellow next",
          [&](HWND d) {
              // Correcting magenta lets the check move on to yellow; cyan was valid from the
              // start, so no box mentions it.
              EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_MAGENTA_EDIT, u"2"));
              EXPECT_TRUE(ui_->Click(d, IDOK));
          },
          [&](HWND d) {
              ASSERT_EQ(ui_->MessageBoxes().size(), 2u);
              EXPECT_EQ(ui_->MessageBoxes()[1].text,
                        u"The value is out of range. \nEnter a yellow balance from -9 to 9.");
              EXPECT_EQ(GetFocus(), GetDlgItem(Page(d, 148), IDC_COLADJ_YELLOW_EDIT));
          }},
         {"yellow 3, OK: black last",
          [&](HWND d) {
              EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_YELLOW_EDIT, u"3"));
              EXPECT_TRUE(ui_->Click(d, IDOK));
          },
          [&](HWND) {
              // Black's 12 has stood there since the first step and is reported just now, because
              // the check stops at the first bad value.
              ASSERT_EQ(ui_->MessageBoxes().size(), 3u);
              EXPECT_EQ(ui_->MessageBoxes()[2].text,
                        u"The value is out of range. \nEnter a black balance from -9 to 9.");
          }},
         {"black -9", [&](HWND d) { EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_BLACK_EDIT, u"-9")); }, nullptr}},
        IDOK);
    EXPECT_EQ(r, IDOK);
    // This save went through with the closing OK of Play, after black had been set to -9.
    EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nCyan, -4);
    EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nMagenta, 2);
    EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nYellow, 3);
    EXPECT_EQ(Oem().ColorAdjustMFP.BalanceAll.nBlack, -9);
}

// The figure object on a model without ICC: the tabs hide and the figure page shows alone under
// the placeholder; the text object rebuilds the tabs, and smoothing follows the object.
TEST_F(ColourAdjustDlgTest, FigureObjectStandsAloneAndSmoothingFollowsTheObject)
{
    const INT_PTR r = Play(
        {{"the other settings tab", [&](HWND d) { EXPECT_TRUE(PickTab(d, 2)); },
          [&](HWND d) {
              EXPECT_TRUE(Visible(Page(d, 149)));
              EXPECT_TRUE(Enabled(Page(d, 149), IDC_COLADJ_SMOOTHING));
              EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "colour_adjust_other").empty());
          }},
         {"each object, text: smoothing off", [&](HWND d) { EachObject(d, 0); },
          [&](HWND d) {
              EXPECT_EQ(CurTab(d), 2);  // the rebuilt set keeps the page that was shown
              EXPECT_TRUE(Visible(Page(d, 149)));
              EXPECT_FALSE(Enabled(Page(d, 149), IDC_COLADJ_SMOOTHING));
              EXPECT_FALSE(Enabled(Page(d, 149), IDC_COLADJ_SMOOTHING_LABEL));
          }},
         {"photo: smoothing on, screen chosen",
          [&](HWND d) {
              EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 1));
              EXPECT_TRUE(ui_->Choose(Page(d, 149), IDC_COLADJ_SCREEN, 2));
          },
          [&](HWND d) {
              EXPECT_TRUE(Enabled(Page(d, 149), IDC_COLADJ_SMOOTHING));
              // The screen goes to the settings of the chosen object, photo; the text object's own
              // value stays 0.
              EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Others.nScreen, 2);
              EXPECT_EQ(Oem().ColorAdjustMFP.EachText.Others.nScreen, 0);
          }},
         {"figure: the page alone", [&](HWND d) { EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 2)); },
          [&](HWND d) {
              // Tabs and frame change places: the tab control is hidden, and the frame shown
              // instead is disabled, so it takes no input.
              EXPECT_FALSE(Visible(Tab(d)));
              EXPECT_TRUE(Visible(GetDlgItem(d, IDC_COLADJ_FIGURE_FRAME)));
              EXPECT_FALSE(Enabled(d, IDC_COLADJ_FIGURE_FRAME));
              ASSERT_TRUE(Visible(Page(d, 162)));
              EXPECT_EQ(SendDlgItemMessageW(Page(d, 162), IDC_COLADJ_MATCH_BALANCE, CB_GETCURSEL, 0, 0), 0);
              EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "colour_adjust_figure").empty());
          }},
         {"figures take the photo settings",
          [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 162), IDC_COLADJ_MATCH_BALANCE, 2)); },
          [&](HWND) { EXPECT_EQ(Oem().ColorAdjustMFP.EachEtc.nMatchBalance, 3); }},
         {"text again: the tabs are back",
          [&](HWND d) { EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 0)); },
          [&](HWND d) {
              EXPECT_TRUE(Visible(Tab(d)));
              // Visible is false for a destroyed page as well as for a hidden one, so either way
              // of leaving the figure page passes.
              EXPECT_FALSE(Visible(Page(d, 162)));
              EXPECT_EQ(TabCount(d), 3);
          }}},
        IDOK);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(Oem().ColorAdjustMFP.nMatchType, 0);
    // The position in the list and the stored number differ: choosing position 2 stored 3.
    EXPECT_EQ(Oem().ColorAdjustMFP.EachEtc.nMatchBalance, 3);
}

// Put in place of the balance page's own procedure to act as a page that cannot be saved.
// WM_COLADJ_SAVE is answered with 0, both as the message result and as the return value; other
// messages go to the real procedure, so the page otherwise works as usual.
INT_PTR CALLBACK RefusingBalanceProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COLADJ_SAVE) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return 0;
    }
    return Prc_DlgColAdjBalanceProc(page, message, wParam, lParam);
}

// The stored mode as the dialog opens: its button checked and focused (a focused automatic radio
// button checks itself), the list enabled in each-object mode only; OK keeps it. A mode other than
// 0 and 1 checks neither button.
TEST_F(ColourAdjustDlgTest, OpeningKeepsTheStoredMode)
{
    // 2 stands for a stored value outside the two modes: neither button is checked, the list is
    // disabled, and opening the dialog and pressing OK must leave the 2 alone.
    for (BYTE mode : {0, 1, 2}) {
        SCOPED_TRACE(+mode);
        Oem().ColorAdjustMFP.nMatchSettings = mode;
        Oem().ColorAdjustMFP.nMatchType = 1;
        const OEMDEV before = Oem();
        const INT_PTR r = Play(
            {{"opened", nullptr,
              [&](HWND d) {
                  EXPECT_EQ(Oem().ColorAdjustMFP.nMatchSettings, mode);
                  EXPECT_EQ(IsDlgButtonChecked(d, IDC_COLADJ_ALL_OBJECTS) == BST_CHECKED, mode == 0);
                  EXPECT_EQ(IsDlgButtonChecked(d, IDC_COLADJ_EACH_OBJECT) == BST_CHECKED, mode == 1);
                  EXPECT_EQ(Enabled(d, IDC_COLADJ_OBJECT_LIST), mode == 1);
                  // With mode 2 no button is checked, so there is no expected focus to compare.
                  if (mode < 2) {
                      EXPECT_EQ(GetFocus(), GetDlgItem(d, mode == 0 ? IDC_COLADJ_ALL_OBJECTS : IDC_COLADJ_EACH_OBJECT));
                  }
              }}},
            IDOK);
        EXPECT_EQ(r, IDOK);
        EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
    }
}

// A page that refuses its save keeps its tab, the mode, the object, the page set and the dialog.
TEST_F(ColourAdjustDlgTest, ARefusingPageVetoesTabModeObjectAndOk)
{
    // Kept outside the steps so that a later step can tell the same window from a rebuilt page
    // with the same template.
    HWND balance = nullptr;
    const INT_PTR r =
        Play({{"the balance tab, made to refuse",
               [&](HWND d) {
                   EXPECT_TRUE(PickTab(d, 1));
                   balance = Page(d, 148);
                   // Swapped after the page has been opened, so its setting up ran with the real
                   // procedure.
                   SetWindowLongPtrW(balance, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&RefusingBalanceProc));
               },
               nullptr},
              {"another tab: refused", [&](HWND d) { EXPECT_TRUE(PickTab(d, 2)); },
               [&](HWND d) {
                   // The click arrived, but page 148 was asked to save before being left and
                   // answered 0.
                   EXPECT_EQ(CurTab(d), 1);
                   EXPECT_TRUE(Visible(balance));
               }},
              {"each object: refused, the page set as it was",
               [&](HWND d) { EXPECT_TRUE(ui_->Click(d, IDC_COLADJ_EACH_OBJECT)); },
               [&](HWND d) {
                   // The radio button was clicked, so its check mark has to be put back as well,
                   // not just the stored mode kept.
                   EXPECT_EQ(Oem().ColorAdjustMFP.nMatchSettings, 0);
                   EXPECT_EQ(IsDlgButtonChecked(d, IDC_COLADJ_ALL_OBJECTS), static_cast<UINT>(BST_CHECKED));
                   EXPECT_EQ(IsDlgButtonChecked(d, IDC_COLADJ_EACH_OBJECT), static_cast<UINT>(BST_UNCHECKED));
                   EXPECT_EQ(Page(d, 148), balance);  // not rebuilt
                   EXPECT_EQ(TabCount(d), 3);
               }},
              {"OK: stays open",
               [&](HWND d) {
                   EXPECT_TRUE(ui_->Click(d, IDOK));
                   EXPECT_TRUE(IsWindow(d));
               },
               nullptr}},
             IDCANCEL);
    // Cancel does not need the page's consent: it closes the dialog although the page refuses to
    // save.
    EXPECT_EQ(r, IDCANCEL);
}

// The page's Default restores the balance of the object chosen in the list from the printer's
// defaults; the dialog's Default (1032) reaches the shown page.
TEST_F(ColourAdjustDlgTest, DefaultRestoresTheChosenObjectsBalance)
{
    // The text object gets values away from the defaults; if Default worked on the wrong object,
    // or on more than the chosen one, these 5s would be lost.
    Oem().ColorAdjustMFP.EachText.Balance = {5, 5, 5, 5};
    const INT_PTR r = Play({{"photo's cyan and black 4, then the dialog's Default",
                             [&](HWND d) {
                                 EachObject(d, 1);
                                 EXPECT_TRUE(PickTab(d, 1));
                                 EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_CYAN_EDIT, u"4"));
                                 EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_BLACK_EDIT, u"4"));
                                 EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Balance.nCyan, 4);
                                 // Sent straight to the dialog as a command, so the test covers
                                 // the forwarding to the shown page and not the button itself.
                                 SendMessageW(d, WM_COMMAND, IDC_COLADJ_DEFAULT, 0);
                             },
                             [&](HWND d) {
                                 // Settings and edit must both return to 0: the page has to be
                                 // refilled, not just the record changed.
                                 EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Balance.nCyan, 0);
                                 EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Balance.nBlack, 0);
                                 EXPECT_EQ(Oem().ColorAdjustMFP.EachText.Balance.nCyan, 5);
                                 EXPECT_EQ(Text(Page(d, 148), IDC_COLADJ_CYAN_EDIT), u"0");
                             }}},
                           IDOK);
    EXPECT_EQ(r, IDOK);
}

// Cancel after changes of mode, object, balance and screen puts back every byte of the settings,
// the preset's kind and name that the changes cleared included.
TEST_F(ColourAdjustDlgTest, CancelRestoresEveryByte)
{
    // A preset kind and name are set first because changing a setting clears them; without them
    // there would be nothing to see put back.
    Oem().byEasySetKind = 1;
    lstrcpynW(Oem().szEasySetName, u"Mine", 32);
    const OEMDEV before = Oem();
    const INT_PTR r = Play({{"each object, photo, yellow, screen, figure",
                             [&](HWND d) {
                                 // The steps pass through the mode, an object and two pages and
                                 // end at the figure object, which hides the tabs, so Cancel comes
                                 // from another page set than the one that was opened.
                                 EachObject(d, 1);
                                 EXPECT_TRUE(PickTab(d, 1));
                                 EXPECT_TRUE(ui_->Type(Page(d, 148), IDC_COLADJ_YELLOW_EDIT, u"7"));
                                 EXPECT_TRUE(PickTab(d, 2));
                                 EXPECT_TRUE(ui_->Choose(Page(d, 149), IDC_COLADJ_SCREEN, 3));
                                 EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 2));
                             },
                             [&](HWND) {
                                 EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Balance.nYellow, 7);
                                 EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Others.nScreen, 3);
                                 // Shows that the settings differ just before Cancel; otherwise
                                 // the comparison after it would hold without anything being
                                 // restored.
                                 EXPECT_NE(std::memcmp(&before, &Oem(), sizeof before), 0);
                             }}},
                           IDCANCEL);
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
    EXPECT_EQ(std::u16string(Oem().szEasySetName), u"Mine");
    EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u);
}

// A hosted sheet on a model with ICC profile adjustment: the ICC page instead of the balance page,
// the profile buttons, and the figure object's own page set that keeps the page the user was on
// (other settings become the figure page and back, matching becomes the ICC profiles).
class ColourAdjustIccTest : public ColourAdjustDlgTest {
protected:
    // Calls PageTest::SetUp directly: the SetUp in between would start the pages without the ICC
    // line.
    void SetUp() override
    {
        PageTest::SetUp();
        // This is the search half of a replacement pair, so its blanks have to match the model's
        // data; the replacement repeats the line and adds ColorAdjustIccProf below it.
        const char line[] = "    ColorAdjustment         \"Enable\"";
        StartPages(DDHOOK_DIR, {{line, std::string(line) + "\n    ColorAdjustIccProf \"Enable\""}});
        page_ = OpenPage(IDD_QUALITY_PAGE, Prc_DocQualityProc);
        ASSERT_NE(page_, nullptr);
        // Built on the same settings the fixture exposes through Oem() and Dm(), so the tests read
        // what the hosted dialog writes.
        hosted_ = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
    }
    std::unique_ptr<dproctest::HostedContext> hosted_;
};

TEST_F(ColourAdjustIccTest, FigureObjectHasItsOwnTabsAndKeepsTheShownPage)
{
    ui_->AnswerMessageBox(u"", IDOK);
    const INT_PTR r =
        Play({{"opened: matching, ICC profiles, other settings", nullptr,
               [&](HWND d) {
                   ASSERT_EQ(TabCount(d), 3);
                   EXPECT_EQ(TabText(d, 1), u"ICC Profiles");
                   EXPECT_EQ(TabText(d, 2), u"Other Settings");
                   EXPECT_TRUE(Visible(GetDlgItem(d, IDC_COLADJ_MANAGE_PROFILE)));
                   EXPECT_TRUE(Visible(GetDlgItem(d, IDC_COLADJ_PROFILE_DOWNLOAD)));
                   EXPECT_FALSE(Enabled(d, IDC_COLADJ_PROFILE_DOWNLOAD));  // no download manager installed
               }},
              {"other settings, each object, figure: the figure tab",
               [&](HWND d) {
                   // Starting from the other settings matters: their counterpart for a figure is
                   // page 162, so the second of the two new tabs must come up.
                   EXPECT_TRUE(PickTab(d, 2));
                   EachObject(d, 2);
               },
               [&](HWND d) {
                   // The selected index goes from 2 to 1 though the user stays at the
                   // corresponding page, so the old index cannot simply be carried over to the
                   // rebuilt set.
                   ASSERT_EQ(TabCount(d), 2);
                   EXPECT_EQ(TabText(d, 0), u"ICC Profiles");
                   EXPECT_EQ(TabText(d, 1), u"Figures");
                   EXPECT_EQ(CurTab(d), 1);
                   EXPECT_TRUE(Visible(Page(d, 162)));
                   EXPECT_TRUE(Visible(Tab(d)));
               }},
              {"text: other settings again",
               [&](HWND d) { EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 0)); },
               [&](HWND d) {
                   ASSERT_EQ(TabCount(d), 3);
                   EXPECT_EQ(CurTab(d), 2);
                   EXPECT_TRUE(Visible(Page(d, 149)));
               }},
              {"matching, then figure: the ICC profiles tab",
               [&](HWND d) {
                   EXPECT_TRUE(PickTab(d, 0));
                   EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 2));
               },
               [&](HWND d) {
                   // Matching has no tab in the figure's set, so the choice falls to tab 0, the
                   // ICC profiles.
                   ASSERT_EQ(TabCount(d), 2);
                   EXPECT_EQ(CurTab(d), 0);
                   EXPECT_TRUE(Visible(Page(d, 189)));
               }},
              {"the profile manager cancelled: nothing announced; then OK: announced once",
               [&](HWND d) {
                   // The log covers both visits to the profile manager. It is empty after Cancel,
                   // so the single entry at the end is the one from OK.
                   testkit::MessageLog log(d);
                   ui_->AnswerDialog(IDD_MANAGE_PROFILE, [&](HWND m) { EXPECT_TRUE(ui_->Click(m, IDCANCEL)); });
                   EXPECT_TRUE(ui_->Click(d, IDC_COLADJ_MANAGE_PROFILE));
                   EXPECT_TRUE(log.Only({WM_USER + 100}).empty());
                   ui_->AnswerDialog(IDD_MANAGE_PROFILE, [&](HWND m) { EXPECT_TRUE(ui_->Click(m, IDOK)); });
                   EXPECT_TRUE(ui_->Click(d, IDC_COLADJ_MANAGE_PROFILE));
                   EXPECT_EQ(log.Only({WM_USER + 100}).size(), 1u);
               },
               nullptr},
              {"the download manager cannot be started",
               [&](HWND d) { SendMessageW(d, WM_COMMAND, IDC_COLADJ_PROFILE_DOWNLOAD, 0); },
               [&](HWND) {
                   // The command was sent directly, since the button is disabled without a
                   // download manager and could not be clicked. The dialog must then report the
                   // failure itself.
                   ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
                   EXPECT_EQ(ui_->MessageBoxes()[0].text, u"The profile download manager cannot be started.");
                   EXPECT_NE(ui_->MessageBoxes()[0].type & MB_ICONWARNING, 0u);
               }}},
             IDOK, &hosted_->ctx);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(Oem().ColorAdjustMFP.nMatchSettings, 1);
    EXPECT_EQ(Oem().ColorAdjustMFP.nMatchType, 2);
}

// ---------------------------------------------------------------- rules of the model

// The ICC model with rules: each object is refused with a warning while one copy is printed, the
// photo and the figure object and the first downloaded destination profile while three are;
// smoothing is restricted while the screen is gradation.
class ColourAdjustRulesTest : public ColourAdjustDlgTest {
protected:
    // Also starts from PageTest::SetUp, because the pages are to be started once, with both the
    // ICC line and the compiled rules.
    void SetUp() override
    {
        PageTest::SetUp();
        // A stored value that a rule greys is corrected when the dialog opens: each object is refused
        // with one copy, the objects and the profile with three.
        struct Refused {
            const char* option;
            const char* copies;
        };
        std::string rules;
        for (const Refused& r :
             {Refused{"ColAdj_Object ColAdj_EachObject", "1"}, Refused{"ColAdj_EachObject_op CM_ObjectPhoto", "3"},
              Refused{"ColAdj_EachObject_op CM_ObjectFigure", "3"},
              Refused{"ColAdj_DestinationProf ColAdj_DestProf_DL01", "3"}}) {
            // A block names the option as target and value and takes effect when Copies equals the
            // number in its row. With 2 copies none of the four applies, which the smoothing test
            // relies on.
            rules += std::string("rule option\n    target ") + r.option + "\n    value " + r.option +
                     "\n    if Copies " + r.copies + " eq\n    expr 0 end\n    action constraint 5\n";
        }
        // Smoothing is not refused with a warning like the four options above: it is restricted,
        // which the test sees as a disabled control.
        rules += "rule control\n    target ColAdj_Smoothing\n    if ColAdj_Screen OT_ScreenGrad eq\n"
                 "    expr 0 end\n    action guard\n    action restrict\n";
        const char line[] = "    ColorAdjustment         \"Enable\"";
        StartPages(DDHOOK_DIR, {{line, std::string(line) + "\n    ColorAdjustIccProf \"Enable\""}},
                   CompileRules(rules));
        // Switches on the message for a refused choice; the tests count on one box per refusal.
        bundle_->devDMode.DevOption.DisplayConstMsg = 1;
        Oem().nCopies = 1;
        page_ = OpenPage(IDD_QUALITY_PAGE, Prc_DocQualityProc);
        ASSERT_NE(page_, nullptr);
        hosted_ = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
    }
    // hosted_ can be null here, since gtest runs TearDown even after a fatal failure in SetUp. The
    // profile lists hang on the session's record, so they go before the context that holds it; the
    // context in turn goes before the base fixture, whose settings it was given.
    void TearDown() override
    {
        if (hosted_) {
            FreeSheetProfLists(&hosted_->session.record.work);
        }
        hosted_.reset();
        ColourAdjustDlgTest::TearDown();
    }

    // What a refused change must leave as it was: the page windows, the tabs and the choice shown.
    struct PageSet {
        // One handle per template in the order used by PagesOf, null for a page not built. Window
        // handles tell a kept page from one built anew.
        std::vector<HWND> pages;
        std::vector<std::u16string> tabs;
        LRESULT current = -1;
        bool operator==(const PageSet&) const = default;
    };
    static PageSet PagesOf(HWND d)
    {
        PageSet set;
        for (LONG t : {147, 148, 149, 162, 189}) {
            set.pages.push_back(Page(d, t));
        }
        for (int i = 0; i < TabCount(d); ++i) {
            set.tabs.push_back(TabText(d, i));
        }
        set.current = CurTab(d);
        return set;
    }
    std::unique_ptr<dproctest::HostedContext> hosted_;
};

// A mode or object change the rules refuse: the warning is shown, and the page set (the same page
// windows, tabs and shown tab), the buttons, the list and every byte of the settings are as before,
// in the printer interface's own sheet and in a hosted one, whose figure object has a page set of
// its own.
TEST_F(ColourAdjustRulesTest, ARefusedModeOrObjectLeavesPagesAndSettingsAsTheyWere)
{
    struct Case {
        const char* name;
        bool hosted;
        BYTE mode;   // stored at opening
        int tab;     // picked before the change
        int object;  // the object chosen, -1: the each-object button clicked
    };
    // In the hosted figure rows a rebuild would shrink the set from three tabs to two, so a page
    // set changed before the rules are asked cannot go unnoticed.
    const Case cases[] = {
        {"each object, own sheet", false, 0, 1, -1},
        {"each object, hosted", true, 0, 2, -1},
        {"photo, own sheet", false, 1, 2, 1},
        {"figure, hosted: would be the ICC profile and figure tabs", true, 1, 2, 2},
        {"figure, hosted, from the matching tab", true, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Oem().ColorAdjustMFP.nMatchSettings = c.mode;
        Oem().ColorAdjustMFP.nMatchType = 0;
        // The number of copies picks the rule: with 1 the switch to each object is refused; with 3
        // the photo and figure objects are, while each-object mode itself, stored in those rows,
        // is not.
        Oem().nCopies = c.mode == 0 ? 1 : 3;
        // Clears the boxes of the earlier case, so that the count of one below holds for the
        // present one.
        ui_->Forget();
        ui_->AnswerMessageBox(u"", IDOK);
        // Filled inside the dialog after the tab has been picked and compared once more after it
        // has closed, hence declared out here.
        OEMDEV before{};
        const INT_PTR r = Play({{"the tab, then the refused change",
                                 [&](HWND d) {
                                     EXPECT_TRUE(PickTab(d, c.tab));
                                     const PageSet shown = PagesOf(d);
                                     before = Oem();
                                     if (c.object < 0) {
                                         EXPECT_TRUE(ui_->Click(d, IDC_COLADJ_EACH_OBJECT));
                                     } else {
                                         EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), c.object));
                                     }
                                     EXPECT_EQ(ui_->MessageBoxes().size(), 1u) << "the rule's warning";
                                     EXPECT_TRUE(PagesOf(d) == shown) << "the page set is not rebuilt";
                                     // Comparing handles alone would not notice a page that was
                                     // kept but hidden, so the selected tab's page must also be
                                     // visible.
                                     EXPECT_TRUE(Visible(SelectedPage(d)));
                                 },
                                 [&](HWND d) {
                                     EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
                                     EXPECT_EQ(IsDlgButtonChecked(d, IDC_COLADJ_ALL_OBJECTS),
                                               static_cast<UINT>(c.mode == 0 ? BST_CHECKED : BST_UNCHECKED));
                                     EXPECT_EQ(IsDlgButtonChecked(d, IDC_COLADJ_EACH_OBJECT),
                                               static_cast<UINT>(c.mode == 1 ? BST_CHECKED : BST_UNCHECKED));
                                     // Object 0 was stored before opening, and in the rows with a
                                     // refused object the list has to go back to it.
                                     EXPECT_EQ(SendDlgItemMessageW(d, IDC_COLADJ_OBJECT_LIST, LB_GETCURSEL, 0, 0), 0);
                                     EXPECT_EQ(Visible(Tab(d)), true);
                                 }}},
                               IDOK, c.hosted ? &hosted_->ctx : nullptr);
        EXPECT_EQ(r, IDOK);
        // The closing OK saves again and must not bring the refused choice back.
        EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
    }
}

// Smoothing follows the rule state of "ColAdj_Smoothing" (restricted while the screen is
// gradation) and, in each-object mode, the object: never with the text object.
TEST_F(ColourAdjustRulesTest, SmoothingFollowsItsRuleAndTheObject)
{
    Oem().nCopies = 2;  // each object and the objects allowed
    // Returns the state of the combo box and checks on the way that its label is enabled or
    // disabled with it.
    auto smoothing = [&](HWND d) {
        HWND other = Page(d, 149);
        const bool combo = Enabled(other, IDC_COLADJ_SMOOTHING);
        EXPECT_EQ(Enabled(other, IDC_COLADJ_SMOOTHING_LABEL), combo);
        return combo;
    };
    const INT_PTR r = Play(
        {{"other settings: screen automatic", [&](HWND d) { EXPECT_TRUE(PickTab(d, 2)); },
          [&](HWND d) { EXPECT_TRUE(smoothing(d)); }},
         {"screen gradation: restricted", [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 149), IDC_COLADJ_SCREEN, 1)); },
          [&](HWND d) {
              EXPECT_EQ(Oem().ColorAdjustMFP.OthersAll.nScreen, 1);
              EXPECT_FALSE(smoothing(d));
              EXPECT_FALSE(testkit::SaveWindowPicture(d, "dialogs", "colour_adjust_other_smoothing_ruled").empty());
          }},
         {"screen resolution: free again",
          [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 149), IDC_COLADJ_SCREEN, 2)); },
          [&](HWND d) { EXPECT_TRUE(smoothing(d)); }},
         {"each object, photo, its screen automatic", [&](HWND d) { EachObject(d, 1); },
          [&](HWND d) {
              // Photo has a screen setting of its own, still automatic, so the value chosen for
              // all objects has no part in this result.
              EXPECT_EQ(CurTab(d), 2);
              EXPECT_TRUE(smoothing(d));
          }},
         {"photo's screen gradation: restricted",
          [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 149), IDC_COLADJ_SCREEN, 1)); },
          [&](HWND d) {
              EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Others.nScreen, 1);
              // The two values are kept apart: gradation chosen for photo leaves the 2 of the
              // earlier step for all objects.
              EXPECT_EQ(Oem().ColorAdjustMFP.OthersAll.nScreen, 2);
              EXPECT_FALSE(smoothing(d));
          }},
         {"text, screen automatic: off for the text object",
          [&](HWND d) { EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 0)); },
          [&](HWND d) {
              // With screen 0 the rule is not in force, so smoothing is disabled here because of
              // the text object alone.
              EXPECT_EQ(Oem().ColorAdjustMFP.EachText.Others.nScreen, 0);
              EXPECT_FALSE(smoothing(d));
          }},
         {"photo again: still gradation, restricted",
          [&](HWND d) { EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_COLADJ_OBJECT_LIST), 1)); },
          [&](HWND d) { EXPECT_FALSE(smoothing(d)); }},
         {"photo's screen automatic: free",
          [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 149), IDC_COLADJ_SCREEN, 0)); },
          [&](HWND d) { EXPECT_TRUE(smoothing(d)); }}},
        IDOK);
    EXPECT_EQ(r, IDOK);
}

// A downloaded destination profile the rules refuse for the photo object: its id and its 168-byte
// record are put back and the list shows the old choice; another one stands.
TEST_F(ColourAdjustRulesTest, ARefusedDestinationPutsBackIdAndRecord)
{
    SHEETWORK& work = hosted_->session.record.work;
    // LPTR zeroes the block, so the entries after the two filled ones are blank. Once set as the
    // sheet's list it is not freed here but left to FreeSheetProfLists in TearDown.
    auto* block = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
    ASSERT_NE(block, nullptr);
    block[0] = colourtest::Entry(u"d0.icc", u"Dest 0", 0);
    block[1] = colourtest::Entry(u"d1.icc", u"Dest 1", 1);
    SetSheetProfList(&work, ProfKindDest, {block, 2});
    // Three copies bring the rule against the first downloaded destination into force, while the
    // second stays free.
    Oem().nCopies = 3;
    Oem().ColorAdjustMFP.nMatchSettings = 1;
    Oem().ColorAdjustMFP.nMatchType = 1;
    // Id and record belong together: 129 goes with a copy of block[1], which the list shows at
    // position 2, behind automatic and the first downloaded profile.
    Oem().nImageDestColor = 129;
    Oem().ImageDestSc = block[1];
    const OEMDEV before = Oem();
    ui_->AnswerMessageBox(u"", IDOK);
    const INT_PTR r =
        Play({{"the ICC profile tab: the second downloaded destination", [&](HWND d) { EXPECT_TRUE(PickTab(d, 1)); },
               [&](HWND d) {
                   EXPECT_TRUE(Visible(Page(d, 189)));
                   EXPECT_EQ(SendDlgItemMessageW(Page(d, 189), IDC_COLADJ_DESTINATION_PROFILE, CB_GETCURSEL, 0, 0), 2);
               }},
              {"the first downloaded destination: refused",
               [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 189), IDC_COLADJ_DESTINATION_PROFILE, 1)); },
               [&](HWND d) {
                   EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
                   // Id and record are compared on their own before the whole settings, so a
                   // failure tells which of them was not put back.
                   EXPECT_EQ(Oem().nImageDestColor, 129);
                   EXPECT_EQ(std::memcmp(&Oem().ImageDestSc, &before.ImageDestSc, sizeof before.ImageDestSc), 0);
                   EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
                   EXPECT_EQ(SendDlgItemMessageW(Page(d, 189), IDC_COLADJ_DESTINATION_PROFILE, CB_GETCURSEL, 0, 0), 2);
               }},
              {"automatic: stands",
               [&](HWND d) { EXPECT_TRUE(ui_->Choose(Page(d, 189), IDC_COLADJ_DESTINATION_PROFILE, 0)); },
               [&](HWND) {
                   // Still the one box of the step before: automatic is accepted without a
                   // warning, and the record's dwSrcType is cleared along with the id.
                   EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
                   EXPECT_EQ(Oem().nImageDestColor, 0);
                   EXPECT_EQ(DWORD{Oem().ImageDestSc.dwSrcType}, 0u);
               }}},
             IDOK, &hosted_->ctx);
    EXPECT_EQ(r, IDOK);
}

}  // namespace
