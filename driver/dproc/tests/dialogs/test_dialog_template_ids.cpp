// Every dialog opened through the sub-dialog service (MyDialogBox, the launchers, CreateChildDlg)
// carries its template id as its window id (GWLP_ID) before its own WM_INITDIALOG runs, so that the
// constraint engine finds the feature rows of the changed control in it: a rule on the user paper
// size dialog (151) reacts to a click there.
#include <vector>

#include "dproc/dialogs/paper/paper_launchers.h"
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/exports.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"

namespace {

class DialogTemplateIdTest : public dproctest::PageTest {
protected:
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
};

// What each dialog's procedure saw at WM_INITDIALOG: its window id.
std::vector<LONG_PTR> g_idsAtInit;

INT_PTR CALLBACK InnerProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        g_idsAtInit.push_back(GetWindowLongPtrW(dialog, GWLP_ID));
        EndDialog(dialog, IDOK);
    }
    return FALSE;
}

// Opens a second dialog while it initialises, then ends.
INT_PTR CALLBACK OuterProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        g_idsAtInit.push_back(GetWindowLongPtrW(dialog, GWLP_ID));
        MyDialogBox(GetDlgResInst(), dialog, IDD_VERSION_INFO, &InnerProc, 0);
        g_idsAtInit.push_back(GetWindowLongPtrW(dialog, GWLP_ID));
        EndDialog(dialog, IDOK);
    }
    return FALSE;
}

TEST_F(DialogTemplateIdTest, TheDialogCarriesItsTemplateIdAtItsInit)
{
    StartPages(nullptr);
    g_idsAtInit.clear();
    EXPECT_EQ(MyDialogBox(GetDlgResInst(), sheet_, IDD_USER_PAPER, &OuterProc, 0), IDOK);
    EXPECT_EQ(g_idsAtInit, (std::vector<LONG_PTR>{IDD_USER_PAPER, IDD_VERSION_INFO, IDD_USER_PAPER}));

    g_idsAtInit.clear();
    HWND child = CreateChildDlg(sheet_, IDD_VERSION_INFO, &InnerProc, 0);
    EXPECT_EQ(g_idsAtInit, (std::vector<LONG_PTR>{IDD_VERSION_INFO}));
    if (child) {
        DestroyWindow(child);
    }
}

TEST_F(DialogTemplateIdTest, ARuleOnTheUserPaperDialogReactsToItsUnitButtons)
{
    // Switching the unit of the user paper size while one copy is printed makes it two copies
    // (without a question: the model's constraint messages are off). Only a rule that finds the
    // clicked unit button's row in this dialog does so.
    StartPages(DDHOOK_DIR, {},
               CompileRules("rule control\n"
                            "    target Copies\n"
                            "    value Copies 2\n"
                            "    if UserPaper_Unit \"\" ne\n"
                            "    if Copies 1 eq\n"
                            "    expr 0 1 or end\n"
                            "    action change 2\n"));
    bundle_->devDMode.DevOption.DisplayConstMsg = 0;
    Oem().nCopies = 1;
    Oem().byUnitInUserDefPaper = 0;
    ui_->AnswerDialog(IDD_USER_PAPER, [&](HWND d) {
        EXPECT_EQ(Oem().nCopies, 1) << "opening the dialog changes nothing";
        EXPECT_TRUE(ui_->Click(d, IDC_USER_PAPER_INCH));
        EXPECT_TRUE(ui_->MessageBoxes().empty());
        EXPECT_EQ(Oem().nCopies, 2);
        EXPECT_EQ(Oem().byUnitInUserDefPaper, 1);
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupUserPaperDlg(sheet_, Ctx()), IDOK);
    EXPECT_EQ(ui_->PendingAnswers(), 0u);
}

}  // namespace
