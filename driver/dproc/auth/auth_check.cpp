/*
 * Decides at WM_INITDIALOG whether a sheet's credentials deserve a warning: the hook passes the
 * page context on, the device's authentication option picks the rule, and a flag in the shared
 * sheet work ends further checks.
 */
#include "dproc/auth/auth_check.h"

#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "dproc/auth/middle_server_cache.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"

namespace {

constexpr int kMsgCaption = 8;
constexpr int kMsgMissingCredentials = 281;

// Whether the settings carry credentials the device can take, given its authentication setting;
// true also when nothing is asked.
bool CredentialsUsable(const UICONTEXT* ctx, const OEMDEV* oem, const DEVOPTION* devOption)
{
    if (IsDevOptionValue(devOption, kDevUserAuthOption, "DevUserAuthentic_Dis")) {
        return true;
    }
    if (IsDevOptionValue(devOption, kDevUserAuthOption, kDevUserAuthInterimValue)) {
        const MODELINFO* model = GetModelInfo();
        // With no model record or the feature at 0, the registry cache is never read.
        if (!model || !model->aFeature[MF_InterimAuthenticSetting]) {
            return true;
        }
        return MiddleServerValuesCurrent(GetSheetPrinter(ctx), oem, devOption) != FALSE;
    }
    // Type 0 passes without a name, type 1 needs a first character, and any other type, such as 2,
    // fails.
    return oem->byUserType == 0 || (oem->byUserType == 1 && oem->szUserName[0] != 0);
}

}  // namespace

void WarnMissingCredentials(HWND page, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const DEVOPTION* devOption = GetSheetDevOption(ctx);
    // Returning here leaves the flag clear, so a later page with a complete context can still
    // check.
    if (!work || work->bCredChecked || !oem || !devOption) {
        return;
    }
    // Set before the outcome is known, so usable credentials end the checking too.
    work->bCredChecked = 1;
    if (!CredentialsUsable(ctx, oem, devOption)) {
        ShowMsgBoxNum(page, kMsgCaption, kMsgMissingCredentials, 0, MB_OK | MB_ICONWARNING, 0, 0);
    }
}

void AuthCheckPageHook(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        WarnMissingCredentials(page, reinterpret_cast<const UICONTEXT*>(lParam));
    }
}
