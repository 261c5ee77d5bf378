// The copy protect dialog as the user meets it: opened through its launcher from a page of the
// sheet, its two tab pages and its two colour dialogs driven one user action per step (each case
// a table of steps: the action, then what must hold), ending in the settings they leave.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dproc/dialogs/stamps/copy_protect_common.h"
#include "dproc/dialogs/stamps/copy_protect_ids.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/tests/dialogs/stamps/stamp_test_reading.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

using dproctest::ComboText;

using dproctest::HasFocus;
using dproctest::Text;
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// A control that does not exist counts as disabled too: GetDlgItem gives null and IsWindowEnabled
// returns FALSE for it. An expectation of "not enabled" therefore needs a correct id to mean
// anything.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Reads the window's own style bit. IsWindowVisible would also ask for visible parents, so its
// answer would depend on whether the dialog itself is on the screen, not just on which tab page is
// chosen.
bool Visible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The two tab pages are child windows of the dialog, found by their template ids. GetDlgItem
// searches direct children only, so a control on a page has to be looked up through Items(d) or
// Method(d), never through the dialog `d` itself.
HWND Items(HWND d) { return GetDlgItem(d, IDD_CPE_PRINT_ITEM); }
HWND Method(HWND d) { return GetDlgItem(d, IDD_CPE_COMPOSITE_METHOD); }

// One user action and what must hold after it.
struct Step {
    // Goes into the failure trace, so a failed expectation names the step it belongs to.
    const char* what;
    // May be null, for a step that only looks at the state the dialog is already in.
    std::function<void(HWND)> act;
    // Runs right after `act`, with the dialog still open, and may be null as well. Both get the
    // outer dialog, not one of its pages.
    std::function<void(HWND)> check;
};

// Runs the dialog on the fixture's own context, so a test can read and change the settings through
// Oem() while the dialog is open. The steps of one test share those settings and build on each
// other.
class CopyProtectDlgTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages();
        page_ = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
        // A fatal failure here ends SetUp, and the test body is then not run, so no test opens the
        // dialog with a null owner.
        ASSERT_NE(page_, nullptr);
        // These values are written after the page is open, so they replace whatever opening it
        // left in these fields. The stamp is the one item switched on, which keeps the "every item
        // off" correction at opening out of the tests that do not ask for it.
        Oem().bStamp = 1;
        Oem().nStampType = 0;
        Oem().nFixedStamp = 2;
        Oem().bTimeDate = 0;
        Oem().bSerialNo = 0;
        Oem().bDistributionNumber = 0;
        Oem().bJobNumber = 0;
        // 1 is the pattern method, 0 the stamp method. The colours below are stored codes and not
        // list positions: item 2 of the pattern list is stored as 7, item 1 of the stamp list as
        // 6.
        Oem().bCompositeMethod = 1;
        Oem().nCPE_CP_Color = 1;
        Oem().nCPE_SS_Color = 1;
        Oem().nCPE_CP_Density = 0;
        Oem().nCPE_CP_Contrast = 0;
        Oem().nCPE_SS_Density = 0;
    }
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
    // Opens the dialog, plays `steps`, then ends it with `end` (IDOK or IDCANCEL): the result.
    INT_PTR Play(const std::vector<Step>& steps, int end)
    {
        // The answer has to be registered before the launcher is called, because the launcher
        // returns only when the dialog has ended. For the same reason the lambda can hold `steps`
        // and `end` by reference.
        ui_->AnswerDialog(IDD_COPY_PROTECT_EDIT, [&](HWND d) {
            for (const Step& s : steps) {
                SCOPED_TRACE(s.what);
                if (s.act) {
                    s.act(d);
                }
                if (s.check) {
                    s.check(d);
                }
            }
            // The closing click comes after the last step, so the steps must leave the dialog in a
            // state in which it accepts `end`.
            EXPECT_TRUE(ui_->Click(d, end));
        });
        return PopupCopyProtectEditDlg(page_, Ctx());
    }
    // Clicks tab `index` of the dialog's tab control.
    bool PickTab(HWND d, int index)
    {
        // A real click makes the tab control send its selection notifications, which the commit
        // and the page change depend on; TCM_SETCURSEL would send none. The click goes to the
        // middle of the tab: a rectangle from (2, 2) to (62, 22) gives (32, 12). True means the
        // click was made, not that the tab changed: it is also expected when a page refuses.
        HWND tab = GetDlgItem(d, IDC_CPE_TAB);
        RECT r = {};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return ui_->ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    HWND page_ = nullptr;
};

TEST_F(CopyProtectDlgTest, OpeningWithEveryItemOffTurnsTheStampOnAndCancelKeepsIt)
{
    // Every item is now off. The other two fields start at values that differ from the expected 0
    // and 1, so the checks at the end show that opening the dialog really wrote them.
    Oem().bStamp = 0;
    Oem().nFixedStamp = 5;
    Oem().nStampType = 1;
    const INT_PTR r = Play({{"opened", nullptr,
                             [&](HWND d) {
                                 EXPECT_TRUE(Checked(Items(d), IDC_CPE_STRING));
                                 EXPECT_EQ(Text(Items(d), IDC_CPE_STRING_LIST), u"INVALID COPY");
                                 EXPECT_TRUE(Enabled(Items(d), IDC_CPE_STRING_LIST));
                                 EXPECT_FALSE(Enabled(Items(d), IDC_CPE_DT_EDIT));  // date/time off
                                 EXPECT_TRUE(Visible(Items(d)));
                                 EXPECT_FALSE(Visible(Method(d)));
                                 EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "copy_protect_items").empty());
                             }}},
                           IDCANCEL);
    EXPECT_EQ(r, IDCANCEL);
    // Cancel goes back to the settings as corrected at opening, not to those from before it: the
    // stamp stays at 1 although it was 0 when the launcher was called.
    EXPECT_EQ(Oem().bStamp, 1);
    EXPECT_EQ(Oem().nStampType, 0);
    EXPECT_EQ(Oem().nFixedStamp, 1);
    EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u);
}

TEST_F(CopyProtectDlgTest, TheLastItemUncheckedWarnsAndRechecksTheStamp)
{
    // Set up before the dialog opens, since the warning appears inside the click of a later step
    // and that click cannot return until the box is answered.
    ui_->AnswerMessageBox(u"", IDOK);
    const INT_PTR r =
        Play({{"the job number on", [&](HWND d) { EXPECT_TRUE(ui_->Click(Items(d), IDC_CPE_JOB)); },
               [&](HWND) { EXPECT_EQ(Oem().bJobNumber, 1); }},
              {"the stamp off: the job number still prints",
               [&](HWND d) { EXPECT_TRUE(ui_->Click(Items(d), IDC_CPE_STRING)); },
               [&](HWND d) {
                   // One item is still on, so switching the stamp off is accepted: its list is
                   // disabled and no warning comes.
                   EXPECT_EQ(Oem().bStamp, 0);
                   EXPECT_FALSE(Enabled(Items(d), IDC_CPE_STRING_LIST));
                   EXPECT_TRUE(ui_->MessageBoxes().empty());
               }},
              {"the job number off too: the warning, and the stamp back on",
               [&](HWND d) { EXPECT_TRUE(ui_->Click(Items(d), IDC_CPE_JOB)); },
               [&](HWND d) {
                   // ASSERT leaves just this lambda, before MessageBoxes()[0] is read from an
                   // empty list; the remaining steps still run.
                   ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
                   EXPECT_NE(ui_->MessageBoxes()[0].type & MB_ICONWARNING, 0u);
                   EXPECT_EQ(ui_->MessageBoxes()[0].caption, u"Copy Protection");
                   EXPECT_EQ(ui_->MessageBoxes()[0].text, u"Choose at least one item to print. The stamp is printed.");
                   EXPECT_TRUE(Checked(Items(d), IDC_CPE_STRING));
                   EXPECT_TRUE(HasFocus(Items(d), IDC_CPE_STRING));
                   // The setting has to follow the checkbox, otherwise the dialog would show a
                   // stamp that is not stored. The job number stays off, so the correction does
                   // not undo the user's click.
                   EXPECT_EQ(Oem().bStamp, 1);
                   EXPECT_EQ(Oem().bJobNumber, 0);
               }},
              {"another stamp chosen", [&](HWND d) { EXPECT_TRUE(ui_->Choose(Items(d), IDC_CPE_STRING_LIST, 5)); },
               [&](HWND) {
                   // The stored number is the list index plus one: index 5 gives 6, just as the
                   // first entry belongs to 1.
                   EXPECT_EQ(Oem().nFixedStamp, 6);
                   EXPECT_EQ(Oem().nStampType, 0);
               }},
              {"a text angle chosen", [&](HWND d) { EXPECT_TRUE(ui_->Choose(Items(d), IDC_CPE_ANGLE, 2)); },
               [&](HWND) { EXPECT_EQ(+Oem().nAngle, 2); }}},
             IDOK);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(Oem().nFixedStamp, 6);
    // The unary plus passes a promoted copy of the value, so a narrow field is compared and
    // printed as a number.
    EXPECT_EQ(+Oem().nAngle, 2);
}

// A page that refuses to let go keeps its tab; one that commits hands over to the next page, which
// shows the settings again.
INT_PTR CALLBACK RefusingItemsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCpePageCommit) {
        // A dialog procedure hands back a message's result through DWLP_MSGRESULT and returns TRUE
        // for "handled". The 1 is the refusal; returning TRUE without it would not carry that
        // answer.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    // Everything else goes to the real procedure, so the page keeps working while it refuses.
    return Prc_DlgCPE_PrintItemProc(page, message, wParam, lParam);
}

TEST_F(CopyProtectDlgTest, TabChangesCommitAndRefreshAndARefusalKeepsTheTab)
{
    const INT_PTR r =
        Play({{"the serial number on, then the method tab: the items page commits and hides",
               [&](HWND d) {
                   // The item is changed before the tab is left, so the page has a new value when
                   // it is asked to commit.
                   EXPECT_TRUE(ui_->Click(Items(d), IDC_CPE_SERIAL));
                   EXPECT_TRUE(PickTab(d, 1));
               },
               [&](HWND d) {
                   EXPECT_EQ(SendDlgItemMessageW(d, IDC_CPE_TAB, TCM_GETCURSEL, 0, 0), 1);
                   EXPECT_FALSE(Visible(Items(d)));
                   EXPECT_TRUE(Visible(Method(d)));
                   EXPECT_TRUE(Checked(Method(d), IDC_CPE_METHOD_PATTERN));
                   EXPECT_EQ(Oem().bSerialNo, 1);
                   EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "copy_protect_method").empty());
               }},
              {"the stamp method: the pattern group off, the stamp group on",
               [&](HWND d) { EXPECT_TRUE(ui_->Click(Method(d), IDC_CPE_METHOD_STAMP)); },
               [&](HWND d) {
                   EXPECT_EQ(Oem().bCompositeMethod, 0);
                   // The loop relies on the ids from the group box to the colour button being
                   // consecutive and all belonging to the pattern group. An id added in between is
                   // checked as well.
                   for (int id = IDC_CPE_CP_GROUP; id <= IDC_CPE_CP_COLOR_SET; ++id) {
                       EXPECT_FALSE(Enabled(Method(d), id)) << id;
                   }
                   for (int id : {IDC_CPE_SS_GROUP, IDC_CPE_SS_PLACE, IDC_CPE_SS_COLOR, IDC_CPE_SS_COLOR_SET}) {
                       EXPECT_TRUE(Enabled(Method(d), id)) << id;
                   }
               }},
              {"the stamp placement behind", [&](HWND d) { EXPECT_TRUE(ui_->Choose(Method(d), IDC_CPE_SS_PLACE, 1)); },
               [&](HWND) { EXPECT_EQ(Oem().nCPE_SS_Placement, 1); }},
              {"back to the items: refreshed from the settings",
               [&](HWND d) {
                   Oem().bJobNumber = 1;  // changed behind the page's back
                   EXPECT_TRUE(PickTab(d, 0));
               },
               [&](HWND d) {
                   EXPECT_TRUE(Visible(Items(d)));
                   // Nobody clicked this box, so its check mark can only come from the page
                   // reading the settings again when its tab was chosen.
                   EXPECT_TRUE(Checked(Items(d), IDC_CPE_JOB));
               }},
              {"a page that refuses its commit keeps its tab",
               [&](HWND d) {
                   // Swaps the procedure of the live page, which keeps its window and controls;
                   // just its answer to the commit changes.
                   SetWindowLongPtrW(Items(d), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&RefusingItemsProc));
                   EXPECT_TRUE(PickTab(d, 1));
               },
               [&](HWND d) {
                   EXPECT_EQ(SendDlgItemMessageW(d, IDC_CPE_TAB, TCM_GETCURSEL, 0, 0), 0);
                   EXPECT_TRUE(Visible(Items(d)));
                   EXPECT_FALSE(Visible(Method(d)));
               }},
              {"and OK stays open", [&](HWND d) { EXPECT_TRUE(ui_->Click(d, IDOK)); },
               [&](HWND d) {
                   EXPECT_TRUE(IsWindow(d));
                   // OK asks for the commit too, which is why the dialog is still there. The real
                   // procedure must be back before this step ends, because Play clicks OK next and
                   // the dialog would refuse to close again.
                   SetWindowLongPtrW(Items(d), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&Prc_DlgCPE_PrintItemProc));
               }}},
             IDOK);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(Oem().bCompositeMethod, 0);
    EXPECT_EQ(Oem().bSerialNo, 1);
}

TEST_F(CopyProtectDlgTest, PatternColourDialogNumbersAndNestedCancel)
{
    OEMDEV opened{};
    const INT_PTR r = Play(
        {{"opened", nullptr, [&](HWND) { opened = Oem(); }},
         {"the method tab", [&](HWND d) { EXPECT_TRUE(PickTab(d, 1)); }, nullptr},
         {"the pattern colour dialog: the density bar to its left end, contrast 3 refused, Cancel",
          [&](HWND d) {
              // Registered before the button is clicked: the click opens the colour dialog and
              // comes back only when that dialog has closed.
              ui_->AnswerDialog(IDD_CPE_CP_COLOR_SETTING, [&](HWND c) {
                  EXPECT_EQ(Text(c, IDC_CPC_DENSITY), u"0");
                  EXPECT_FALSE(testkit::SaveWindowPicture(c, "stamps", "copy_protect_pattern_colour").empty());
                  EXPECT_TRUE(ui_->Choose(c, IDC_CPC_COLOR, 1));  // magenta, taken at OK only
                  EXPECT_EQ(+Oem().nCPE_CP_Color, 1);
                  // The click gives the bar the focus, so that the Home key reaches it. Wherever
                  // the click puts the thumb, Home then moves it to the lowest value, -1.
                  EXPECT_TRUE(ui_->Click(c, IDC_CPC_DENSITY_BAR));
                  ui_->Press(VK_HOME);
                  EXPECT_EQ(Text(c, IDC_CPC_DENSITY), u"-1");
                  EXPECT_EQ(+Oem().nCPE_CP_Density, -1);
                  EXPECT_TRUE(ui_->Type(c, IDC_CPC_CONTRAST, u"3"));
                  // 3 is out of range, so the typed text stays in the field while the setting
                  // keeps its old 0. OK then leaves the dialog open and puts the focus on that
                  // field.
                  EXPECT_EQ(+Oem().nCPE_CP_Contrast, 0);
                  EXPECT_TRUE(ui_->Click(c, IDOK));
                  EXPECT_TRUE(IsWindow(c));
                  EXPECT_TRUE(HasFocus(c, IDC_CPC_CONTRAST));
                  EXPECT_TRUE(ui_->Type(c, IDC_CPC_CONTRAST, u"-2"));
                  EXPECT_EQ(+Oem().nCPE_CP_Contrast, -2);
                  // A valid number is stored at once and moves the bar with it. Density -1 and
                  // contrast -2 are thus already in the settings when Cancel is clicked, and
                  // Cancel has to take them back.
                  EXPECT_EQ(SendDlgItemMessageW(c, IDC_CPC_CONTRAST_BAR, TBM_GETPOS, 0, 0), -2);
                  EXPECT_TRUE(ui_->Click(c, IDCANCEL));
              });
              EXPECT_TRUE(ui_->Click(Method(d), IDC_CPE_CP_COLOR_SET));
          },
          [&](HWND) { EXPECT_EQ(std::memcmp(&Oem(), &opened, sizeof opened), 0) << "the colour dialog's Cancel"; }},
         {"again with OK: colour, density and contrast stored, the page's list follows",
          [&](HWND d) {
              ui_->AnswerDialog(IDD_CPE_CP_COLOR_SETTING, [&](HWND c) {
                  EXPECT_TRUE(ui_->Choose(c, IDC_CPC_COLOR, 2));  // cyan
                  EXPECT_TRUE(ui_->Type(c, IDC_CPC_DENSITY, u"1"));
                  EXPECT_EQ(SendDlgItemMessageW(c, IDC_CPC_DENSITY_BAR, TBM_GETPOS, 0, 0), 1);
                  EXPECT_TRUE(ui_->Type(c, IDC_CPC_CONTRAST, u"2"));
                  EXPECT_TRUE(ui_->Click(c, IDOK));
              });
              EXPECT_TRUE(ui_->Click(Method(d), IDC_CPE_CP_COLOR_SET));
          },
          [&](HWND d) {
              // List item 2 is stored as code 7, and the page behind shows the new colour without
              // a tab change.
              EXPECT_EQ(+Oem().nCPE_CP_Color, 7);
              EXPECT_EQ(+Oem().nCPE_CP_Density, 1);
              EXPECT_EQ(+Oem().nCPE_CP_Contrast, 2);
              EXPECT_EQ(Text(Method(d), IDC_CPE_CP_COLOR), u"Cyan");
          }},
         {"the stamp colour dialog: colour at once, then Cancel restores it",
          [&](HWND d) {
              // Choosing the stamp method enables the stamp group with its colour button. It also
              // stores method 0 before the colour dialog opens, so that change lies outside what
              // the inner Cancel may undo.
              EXPECT_TRUE(ui_->Click(Method(d), IDC_CPE_METHOD_STAMP));
              ui_->AnswerDialog(IDD_CPE_SS_COLOR_SETTING, [&](HWND c) {
                  EXPECT_FALSE(testkit::SaveWindowPicture(c, "stamps", "copy_protect_stamp_colour").empty());
                  EXPECT_TRUE(ui_->Choose(c, IDC_CPS_COLOR, 1));
                  // Unlike the pattern dialog, this one stores the colour as soon as it is chosen:
                  // list item 1 becomes code 6 before any OK.
                  EXPECT_EQ(+Oem().nCPE_SS_Color, 6);
                  EXPECT_TRUE(ui_->Click(c, IDCANCEL));
              });
              EXPECT_TRUE(ui_->Click(Method(d), IDC_CPE_SS_COLOR_SET));
          },
          [&](HWND) {
              // The inner Cancel restores the colour from 6 to 1 but leaves the method at 0, which
              // was set before that dialog opened.
              EXPECT_EQ(+Oem().nCPE_SS_Color, 1);
              EXPECT_EQ(Oem().bCompositeMethod, 0);
          }}},
        IDCANCEL);
    EXPECT_EQ(r, IDCANCEL);
    // The outer Cancel: every byte as the dialog left it at opening.
    EXPECT_EQ(std::memcmp(&Oem(), &opened, sizeof opened), 0);
}

TEST_F(CopyProtectDlgTest, WithoutPermissionNothingCanBeChanged)
{
    // Must be cleared before the dialog opens, as the controls are checked in their opening state.
    session_->dwPermission = 0;
    const INT_PTR r = Play({{"opened", nullptr,
                             [&](HWND d) {
                                 EXPECT_FALSE(Enabled(d, IDC_CPE_DEFAULT));
                                 for (int id : {IDC_CPE_STRING, IDC_CPE_STRING_LIST, IDC_CPE_SIZE, IDC_CPE_ANGLE}) {
                                     EXPECT_FALSE(Enabled(Items(d), id)) << id;
                                 }
                                 // The method page is hidden at this point, but its controls
                                 // already exist, so they can be checked without changing the tab.
                                 for (int id : {IDC_CPE_METHOD_PATTERN, IDC_CPE_CP_PATTERN}) {
                                     EXPECT_FALSE(Enabled(Method(d), id)) << id;
                                 }
                             }}},
                           IDOK);
    // The lack of permission blocks changes, not leaving: OK still closes the dialog with its
    // normal result.
    EXPECT_EQ(r, IDOK);
}

}  // namespace
