// The change protocol on a skeleton page: the Basic page's collate box, handled by a test switch
// that follows the protocol, under a rule that refuses collate off for three copies (a warning)
// and shows the box's stop icon. One user action per case: what the sheet hears, and what the
// settings, the public DEVMODE, the box, the remembered preset and the stop icon are after it.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/tests/page_fixture.h"
#include "vpdc/vpdc.h"

namespace {

using dproctest::PageTest;

constexpr BYTE kPresetKindShared = 1;
constexpr WORD kCollateTrue = 1;

const FieldSpan kCollateField[] = {{offsetof(OEMDEV, bCollate), sizeof(OEMDEV::bCollate)}};
const FieldSpan kCollatePublic[] = {{offsetof(DEVMODEW, dmCollate), sizeof(DEVMODEW::dmCollate)}};

HWND g_toolWnd = nullptr;

// The Basic page's skeleton with one handler of its own: the collate box through the protocol.
INT_PTR TestSwitch(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND || wParam != MAKEWPARAM(IDC_BASIC_COLLATE, BN_CLICKED) ||
        !GetWindowLongPtrW(page, DWLP_USER)) {
        return SkeletonPageSwitch(def, page, message, wParam, lParam);
    }
    SettingChange c;
    c.page = page;
    c.pageId = def.pageId;
    c.toolWnd = *def.toolWnd;
    c.ctrlId = IDC_BASIC_COLLATE;
    c.fields = kCollateField;
    c.publicFields = kCollatePublic;
    c.write = [page](OEMDEV& oem, DEVMODEW* dm) {
        oem.bCollate = IsDlgButtonChecked(page, IDC_BASIC_COLLATE) == BST_CHECKED ? 1 : 0;
        if (dm) {
            dm->dmCollate = oem.bCollate;
        }
    };
    c.reset = [page]() {
        CheckDlgButton(page, IDC_BASIC_COLLATE, GetSheetOEMDev(GetDlgUIContext(page))->bCollate ? BST_CHECKED : 0);
    };
    ApplySettingChange(c);
    return TRUE;
}

const PageDef kTestBasic = {IDD_BASIC_PAGE, PageChain::DocViewFirst, DT_Property_1,
                            1000,           kDocPageHelpMap,         kDocPageLockList,
                            FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};

INT_PTR CALLBACK TestBasicProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kTestBasic, page, message, wParam, lParam, &TestSwitch);
}

class PageChangeTest : public PageTest {};

TEST_F(PageChangeTest, RefusedAndRepeatedChanges)
{
    // Collate off is refused with a warning while three copies are printed; the box's stop icon
    // shows tip 66 while they are.
    const std::string rules = "rule option\n"
                              "    target Collate CollateOff\n"
                              "    value Collate CollateOff\n"
                              "    if Copies 3 eq\n"
                              "    expr 0 end\n"
                              "    action constraint 5\n"
                              "rule control\n"
                              "    target Collate\n"
                              "    if Copies 3 eq\n"
                              "    expr 0 end\n"
                              "    action guard\n"
                              "    action tip 66\n";
    StartPages(nullptr, {}, CompileRules(rules));
    Oem().nCopies = 3;
    Oem().bCollate = 1;
    Dm().dmCollate = kCollateTrue;
    Oem().byEasySetKind = kPresetKindShared;
    lstrcpynW(Oem().szEasySetName, u"Mine", 32);
    bundle_->devDMode.DevOption.DisplayConstMsg = 1;
    HWND page = OpenPage(IDD_BASIC_PAGE, TestBasicProc);
    ASSERT_NE(page, nullptr);
    PSHNOTIFY active{};
    active.hdr.hwndFrom = sheet_;
    active.hdr.code = PSN_SETACTIVE;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
    CheckDlgButton(page, IDC_BASIC_COLLATE, BST_CHECKED);
    STOPICONINFO* slot = FindStopIconSlot(GetStopIconTbl(), IDC_BASIC_COLLATE_STOP);
    ASSERT_NE(slot, nullptr);
    HWND icon = GetDlgItem(page, IDC_BASIC_COLLATE_STOP);

    struct Case {
        const char* name;
        WORD copies;
        bool toggle;  // the user clicks the box (else the same value arrives again)
        bool warned;
        bool changed;  // PSM_CHANGED
        BYTE collate;
        WORD dmCollate;
        BYTE presetKind;
        bool iconShown;
    };
    const Case cases[] = {
        {"collate off refused: everything comes back", 3, true, true, false, 1, kCollateTrue, kPresetKindShared, true},
        {"the same value again: no change", 3, false, false, false, 1, kCollateTrue, kPresetKindShared, true},
        {"collate off with one copy stands", 1, true, false, true, 0, 0, kEasySetUntitled, false},
        {"off again: no change", 1, false, false, false, 0, 0, kEasySetUntitled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Oem().nCopies = c.copies;
        ui_->Forget();
        if (c.warned) {
            ui_->AnswerMessageBox(u"", IDOK);
        }
        testkit::MessageLog log(sheet_);
        if (c.toggle) {
            ASSERT_TRUE(ui_->Click(page, IDC_BASIC_COLLATE));
        } else {
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_BASIC_COLLATE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_BASIC_COLLATE)));
        }
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(boxes[0].text, u"This setting cannot be used together with:Booklet");
        }
        EXPECT_EQ(log.Only({PSM_CHANGED}).size(), c.changed ? 1u : 0u);
        EXPECT_EQ(Oem().bCollate, c.collate);
        EXPECT_EQ(Dm().dmCollate, c.dmCollate);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_BASIC_COLLATE), c.collate ? BST_CHECKED : 0u);
        EXPECT_EQ(Oem().byEasySetKind, c.presetKind);
        EXPECT_EQ(std::u16string(Oem().szEasySetName), c.presetKind == kPresetKindShared ? u"Mine" : u"");
        EXPECT_EQ(slot->bShown, c.iconShown ? 1 : 0);
        EXPECT_EQ(IsWindowEnabled(icon), c.iconShown ? TRUE : FALSE);
        if (c.iconShown) {
            RECT at{};
            GetWindowRect(icon, &at);
            MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&at), 2);
            EXPECT_TRUE(EqualRect(&at, &slot->rcIcon));
            EXPECT_EQ(std::u16string(slot->szText), u"This setting is not available with the current settings."
                                                    u"The printer prints its own header and footer.");
        }
        if (c.warned) {
            testkit::SaveWindowPicture(page, "pages", "basic_refused_change");
        }
    }
}

// A sub-dialog's result: Cancel (what every launcher answers until its dialog is built) changes
// nothing; OK tells the sheet and marks the preset untitled.
TEST_F(PageChangeTest, SubDialogResults)
{
    StartPages(nullptr);
    HWND page = OpenPage(IDD_BASIC_PAGE, Prc_DocPaper1Proc);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        INT_PTR result;
        bool changed;
    };
    const Case cases[] = {
        {"a launcher not built yet", PopupSetNupStyleDlg(page, reinterpret_cast<LPARAM>(&ctx_)), false},
        {"OK", IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Oem().byEasySetKind = kPresetKindShared;
        testkit::MessageLog log(sheet_);
        EXPECT_EQ(TakeSubDialogResult(page, c.result), c.changed ? TRUE : FALSE);
        EXPECT_EQ(log.Only({PSM_CHANGED}).size(), c.changed ? 1u : 0u);
        EXPECT_EQ(Oem().byEasySetKind, c.changed ? kEasySetUntitled : kPresetKindShared);
    }
}

}  // namespace
