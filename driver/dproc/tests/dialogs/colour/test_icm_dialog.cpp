// The ICM dialog (template 129) through its launcher, as the Quality page opens it: "no ICM" shown
// and stored as the host's method, an intent the rules refuse put back, the host's public ICM
// items after OK in a hosted sheet, and Cancel after Default restoring every setting.
#include <cstring>
#include <memory>
#include <string>

#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/colour/icm_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"

namespace {

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

class IcmDialogTest : public dproctest::PageTest {
protected:
    // Opens the dialog with `ctx` (null: the own sheet's), runs `drive` while it is up; its result.
    INT_PTR Open(const std::function<void(HWND)>& drive, const UICONTEXT* ctx = nullptr)
    {
        ui_->AnswerDialog(IDD_ICM, [&](HWND d) { drive(d); });
        return PopupICMDlg(sheet_, reinterpret_cast<LPARAM>(ctx ? ctx : &ctx_));
    }
};

// One user action per case, from method 1 and intent 3: what the buttons show at opening and what
// OK stores.
TEST_F(IcmDialogTest, ClicksAndOk)
{
    struct Case {
        const char* name;
        int click;  // 0: none
        BYTE method, intent;
    } const cases[] = {
        {"no ICM is stored as the host's", 0, 2, 3},
        {"by the printer", IDC_ICM_PRINTER, 3, 3},
        {"with calibration", IDC_ICM_PRINTER_CALIB, 4, 3},
        {"graphics", IDC_ICM_GRAPHICS, 2, 1},
        {"pictures", IDC_ICM_PICTURES, 2, 2},
        {"match", IDC_ICM_MATCH, 2, 4},
    };
    StartPages(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Oem().ColorICM.nMethod = 1;
        Oem().ColorICM.nIntent = 3;
        const INT_PTR result = Open([&](HWND d) {
            EXPECT_TRUE(Checked(d, IDC_ICM_HOST));
            EXPECT_TRUE(Checked(d, IDC_ICM_PROOF));
            if (c.click) {
                ui_->Click(d, c.click);
            }
            ui_->Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Oem().ColorICM.nMethod, c.method);
        EXPECT_EQ(Oem().ColorICM.nIntent, c.intent);
    }
}

// Intent 3, a click on graphics that a rule refuses: the intent stays 3 and proof is checked again.
TEST_F(IcmDialogTest, ARefusedIntentIsPutBack)
{
    const std::string rules = "rule option\n"
                              "    target ICM_Intent ICM_Graphics\n"
                              "    value ICM_Intent ICM_Graphics\n"
                              "    if Copies 1 eq\n"
                              "    expr 0 end\n"
                              "    action constraint 5\n";
    StartPages(nullptr, {}, CompileRules(rules));
    bundle_->devDMode.DevOption.DisplayConstMsg = 1;
    Oem().nCopies = 1;
    Oem().ColorICM.nMethod = 3;
    Oem().ColorICM.nIntent = 3;
    Open([&](HWND d) {
        ui_->AnswerMessageBox(u"", IDOK);
        ui_->Click(d, IDC_ICM_GRAPHICS);
        EXPECT_EQ(ui_->PendingAnswers(), 0u) << "the refusal was shown";
        EXPECT_EQ(Oem().ColorICM.nIntent, 3);
        EXPECT_TRUE(Checked(d, IDC_ICM_PROOF));
        EXPECT_FALSE(Checked(d, IDC_ICM_GRAPHICS));
        ui_->Click(d, IDOK);
    });
    EXPECT_EQ(Oem().ColorICM.nIntent, 3);
}

// In a hosted sheet OK also sets the host's ICM method and intent items, one below the values.
TEST_F(IcmDialogTest, HostedOkSetsTheHostItems)
{
    StartPages(nullptr);
    auto hosted = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
    OPTITEM items[2] = {};
    items[0].DMPubID = 10;
    items[1].DMPubID = 11;
    hosted->param.pDrvOptItems = items;
    hosted->param.cDrvOptItems = 2;
    Oem().ColorICM.nMethod = 2;
    Oem().ColorICM.nIntent = 2;
    const INT_PTR result = Open(
        [&](HWND d) {
            ui_->Click(d, IDC_ICM_PRINTER_CALIB);
            ui_->Click(d, IDC_ICM_MATCH);
            ui_->Click(d, IDOK);
        },
        &hosted->ctx);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Oem().ColorICM.nMethod, 4);
    EXPECT_EQ(items[0].Sel, 3);
    EXPECT_EQ(items[1].Sel, 3);
}

// Cancel after Default (and after clicks): every byte of the settings is as at opening.
TEST_F(IcmDialogTest, CancelAfterDefaultRestoresEverything)
{
    StartPages(nullptr);
    OEMDEV defaults{};
    ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &defaults));
    Oem().ColorICM.nMethod = defaults.ColorICM.nMethod == 4 ? 3 : 4;
    Oem().ColorICM.nIntent = defaults.ColorICM.nIntent == 4 ? 3 : 4;
    const OEMDEV before = Oem();
    const INT_PTR result = Open([&](HWND d) {
        ui_->Click(d, IDC_ICM_DEFAULT);
        EXPECT_EQ(Oem().ColorICM.nMethod, defaults.ColorICM.nMethod);
        ui_->Click(d, IDC_ICM_PICTURES);
        ui_->Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
}

}  // namespace
