// Every dialog of the template library as its launcher opens it on the sample model: no caption is
// cut, no list shows half a row, no control lies outside the dialog and no page of a tab control
// is larger than the tab's display area (testsupport/layout_check.h); each tab of a dialog with
// pages is picked in turn. A picture of each dialog (and each of its tabs) is left in
// <build>/pictures/layout/.
#include <string>
#include <vector>

#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/consumables/consumables_launchers.h"
#include "dproc/dialogs/font/font_launchers.h"
#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/dialogs/overlay/overlay_launchers.h"
#include "dproc/dialogs/paper/paper_launchers.h"
#include "dproc/dialogs/per_page/per_page_launchers.h"
#include "dproc/dialogs/presets/presets_launchers.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/version/version_launchers.h"
#include "dproc/dialogs/watermark/watermark_launchers.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/user_control.h"
#include "testsupport/layout_check.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

// Shared between the test body and the modal handler, which receives it as an untyped context
// pointer. The test sets ui once and name before each launch; the handler adds to faults and
// dialogs.
struct Seen {
    testkit::UiScript* ui = nullptr;
    std::string name;
    // Collected over the whole run and checked once at the end, so a single failure lists the
    // faults of all the dialogs.
    std::vector<std::string> faults;
    int dialogs = 0;
};

std::u16string ClassOf(HWND w)
{
    // A longer class name would be cut to 63 characters; if the call fails, the zeroed buffer
    // gives an empty string, which matches neither class compared below.
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

// The faults of the dialog and of the pages it shows, with the dialog's name in front.
void Collect(Seen& seen, HWND dialog, const std::string& where)
{
    for (const std::string& f : uilayout::LayoutFaults(dialog)) {
        seen.faults.push_back(where + ": " + f);
    }
    // Walks the direct children only. A page is a visible child of the system dialog class #32770;
    // hidden pages are skipped, so a page behind another tab is checked only once its tab has been
    // picked.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c) && ClassOf(c) == u"#32770") {
            for (const std::string& f : uilayout::LayoutFaults(c)) {
                seen.faults.push_back(where + " page " + std::to_string(GetDlgCtrlID(c)) + ": " + f);
            }
        }
    }
}

// Runs for each modal dialog while it is registered, so a second dialog opened by the same
// launcher would be counted too. The prefix it builds reads, for example, "version (186)".
void OnModal(void* context, HWND dialog, UINT templateId)
{
    auto& seen = *static_cast<Seen*>(context);
    ++seen.dialogs;
    const std::string where = seen.name + " (" + std::to_string(templateId) + ")";
    HWND tab = nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c && !tab; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c) && ClassOf(c) == u"SysTabControl32") {
            tab = c;
        }
    }
    // A dialog without a visible tab control and one whose tab control has no items both give 0
    // and are checked once, as they stand.
    const int tabs = tab ? static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    if (tabs == 0) {
        Collect(seen, dialog, where);
        testkit::SaveWindowPicture(dialog, "layout", std::to_string(templateId));
        return;
    }
    for (int k = 0; k < tabs; ++k) {
        // The rectangle is in the tab control's client coordinates, so a tab from 2 to 62 is
        // clicked at x = 32. A real click is needed: TCM_SETCURSEL sends no TCN_SELCHANGE, so the
        // dialog would not learn that it has to change pages.
        RECT r{};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
        seen.ui->ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The whole dialog is checked again for each tab, so a fault outside the pages is reported
        // once per tab.
        Collect(seen, dialog, where + " tab " + std::to_string(k));
        testkit::SaveWindowPicture(dialog, "layout", std::to_string(templateId) + "-tab" + std::to_string(k));
    }
}

class DialogLayoutTest : public dproctest::PageTest {};

TEST_F(DialogLayoutTest, EveryDialogShowsWholeCaptionsAndRows)
{
    // clang-format off
    const struct {
        const char* name;
        Launcher launcher;
    } dialogs[] = {
        {"user setting", PopupUserSettingDlg},
        {"authentication setting", PopupAuthenticationSettingDlg},
        {"authentication server setting", PopupAuthenticationSVSettingDlg},
        {"colour adjustment", PopupColorAdjustDlg},
        {"ICM", PopupICMDlg},
        {"colour setting", PopupColorSettingDlg},
        {"profile manager", PopupManageProfileDlg},
        {"consumables", PopupConsumablesDlg},
        {"font setting", PopupFontSettingDlg},
        {"N-up style", PopupSetNupStyleDlg},
        {"binding shift", PopupSetBindShiftDlg},
        {"image shift", PopupSetImgShiftMFPDlg},
        {"booklet style", PopupSetBookletStyleDlg},
        {"print position", PopupPrintPositionDlg},
        {"overlay information", PopupOverlayInfoDlg},
        {"overlay forms", PopupManageOvlFormDlg},
        {"user paper", PopupUserPaperDlg},
        {"media by tray", PopupMediaTypeDlg},
        {"media, automatic tray", PopupMediaTypeAutoDlg},
        {"custom papers", PopupCustomPaperDlg},
        {"acquisition setting", PopupAcquisitionSettingDlg},
        {"per-page settings", PopupPerPageSettingDlg},
        {"per-page list name", PopupPerPageEditListNameDlg},
        {"per-page punch", PopupPerPagePunchDlg},
        {"per-page staple", PopupPerPageStapleDlg},
        {"tab paper", PopupTabPaperSettingsDlg},
        {"tab text", PopupTabTextDetailsDlg},
        {"save preset", PopupSaveEasySetDlg},
        {"date/time and page number", PopupDateTimePageEditDlg},
        {"header and footer", PopupHeaderFooterEditDlg},
        {"copy protect", PopupCopyProtectEditDlg},
        {"date/time format", PopupDateTimeFormatDlg},
        {"copy protect colour", PopupCPE_CP_ColorSettingDlg},
        {"stamp colour", PopupCPE_SS_ColorSettingDlg},
        {"distribution number", PopupDistributionNumEditDlg},
        {"version", PopupVersionDlg},
        {"watermark", PopupWatermarkDlg},
    };
    // clang-format on
    StartPages();
    Seen seen;
    // Must be set before the first launcher runs, because OnModal uses it unchecked as soon as a
    // dialog has tabs.
    seen.ui = ui_.get();
    ZPlat_UserSetModalHandler(OnModal, &seen);
    for (const auto& d : dialogs) {
        seen.name = d.name;
        // The launcher returns after its modal dialog has closed, so the count must then be
        // exactly one higher: no dialog fails, and so do two. The loop goes on after such a
        // failure.
        const int before = seen.dialogs;
        d.launcher(sheet_, reinterpret_cast<LPARAM>(&ctx_));
        EXPECT_EQ(seen.dialogs, before + 1) << d.name << " came up once";
    }
    // The handler holds the address of the local seen, so it is removed before that goes out of
    // scope.
    ZPlat_UserSetModalHandler(nullptr, nullptr);
    EXPECT_TRUE(seen.faults.empty()) << uilayout::Lines(seen.faults);
}

}  // namespace
