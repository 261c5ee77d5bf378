#include "dproc/dialogs/sub_dialogs.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/model/model_info.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/colour/col_adj_dialog.h"
#include "dproc/dialogs/colour/colour_procs.h"
#include "dproc/dialogs/colour/icm_dlg.h"
#include "dproc/dialogs/consumables/consumables_dialog.h"
#include "dproc/dialogs/font/font_setting_dlg.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/overlay/overlay_procs.h"
#include "dproc/dialogs/paper/acquisition_dialog.h"
#include "dproc/dialogs/paper/custom_paper.h"
#include "dproc/dialogs/paper/media_type_dlg.h"
#include "dproc/dialogs/paper/user_paper.h"
#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/dialogs/presets/presets_dialogs.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/version/version_info.h"
#include "dproc/dialogs/watermark/watermark_dialog.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/my_dialog_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

// The stack of one sheet: the copies of the open dialogs, the most recent last.
struct SubDlgBackups {
    struct Level {
        HWND dialog;
        BYTE settings[sizeof(OEMDEV)];
    };
    std::vector<std::unique_ptr<Level>> levels;
};

namespace {

SHEETWORK* WorkOf(HWND dialog) { return GetSheetWork(GetDlgUIContext(dialog)); }

// The level of `dialog` in the sheet's stack, or -1.
ptrdiff_t FindLevel(const SubDlgBackups* stack, HWND dialog)
{
    if (!stack) {
        return -1;
    }
    for (ptrdiff_t i = static_cast<ptrdiff_t>(stack->levels.size()) - 1; i >= 0; --i) {
        if (stack->levels[static_cast<size_t>(i)]->dialog == dialog) {
            return i;
        }
    }
    return -1;
}

// Drops the levels from `from` up; frees the stack when it is empty.
void DropFrom(SHEETWORK* work, ptrdiff_t from)
{
    SubDlgBackups* stack = work->pDlgBackups;
    stack->levels.resize(static_cast<size_t>(from));
    if (stack->levels.empty()) {
        delete stack;
        work->pDlgBackups = nullptr;
    }
}

}  // namespace

BOOL PushSubDlgBackup(HWND dialog, const UICONTEXT* ctx)
{
    if (!dialog || !ctx) {
        return FALSE;
    }
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    SHEETWORK* work = GetSheetWork(ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!work || !oem) {
        return FALSE;
    }
    auto level = std::unique_ptr<SubDlgBackups::Level>(new (std::nothrow) SubDlgBackups::Level{});
    if (!level) {
        return FALSE;
    }
    level->dialog = dialog;
    std::memcpy(level->settings, oem, sizeof(OEMDEV));
    if (void* single = GetSheetOEMDevBackup(ctx)) {
        std::memcpy(single, oem, sizeof(OEMDEV));
    }
    if (!work->pDlgBackups) {
        work->pDlgBackups = new (std::nothrow) SubDlgBackups;
        if (!work->pDlgBackups) {
            return FALSE;
        }
    }
    // A dialog pushed twice keeps only its newest copy.
    if (const ptrdiff_t at = FindLevel(work->pDlgBackups, dialog); at >= 0) {
        work->pDlgBackups->levels.erase(work->pDlgBackups->levels.begin() + at);
    }
    work->pDlgBackups->levels.push_back(std::move(level));
    return TRUE;
}

void CancelSubDlg(HWND dialog)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    SHEETWORK* work = GetSheetWork(ctx);
    const ptrdiff_t at = work ? FindLevel(work->pDlgBackups, dialog) : -1;
    if (at >= 0) {
        if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
            std::memcpy(static_cast<void*>(oem), work->pDlgBackups->levels[static_cast<size_t>(at)]->settings,
                        sizeof(OEMDEV));
        }
        DropFrom(work, at);
    }
    EndDialog(dialog, IDCANCEL);
}

void ConfirmSubDlg(HWND dialog)
{
    DropSubDlgBackup(dialog);
    EndDialog(dialog, IDOK);
}

void DropSubDlgBackup(HWND dialog)
{
    SHEETWORK* work = WorkOf(dialog);
    if (const ptrdiff_t at = work ? FindLevel(work->pDlgBackups, dialog) : -1; at >= 0) {
        DropFrom(work, at);
    }
}

size_t CountSubDlgBackups(const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    return work && work->pDlgBackups ? work->pDlgBackups->levels.size() : 0;
}

BOOL SubDlgBackupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PushSubDlgBackup(dialog, reinterpret_cast<const UICONTEXT*>(lParam));
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            CancelSubDlg(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DropSubDlgBackup(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------- the launchers

namespace {

#define ROW(name, tpl, table)                                                                                          \
    {                                                                                                                  \
        name, tpl, DT_##table, nullptr                                                                                 \
    }
// A row whose dialog is built: its procedure.
#define ROWP(name, tpl, table, proc)                                                                                   \
    {                                                                                                                  \
        name, tpl, DT_##table, proc                                                                                    \
    }
// clang-format off
const SUBDLGROW kSubDlgRows[] = {
    ROWP("PopupSaveEasySetDlg", 167, Dlg_SaveEasySet, Prc_DlgSaveEasySetProc),
    ROWP("PopupEditEasySetDlg", 168, Dlg_EditEasySet, Prc_DlgEditEasySetProc),
    ROWP("PopupEasySetOptDlg", 170, Dlg_EasySetOpt, Prc_DlgEasySetOptProc),
    {"PopupUserPaperDlg", 151, DT_Dlg_UserPaper, &Prc_DlgUserPaperProc},
    ROWP("PopupUserSettingDlg", 132, Dlg_UserSetting, Prc_DlgUserSettingProc),
    ROWP("PopupPrintAuthenticDlg", 2171, Dlg_AuthenticationSetting, Prc_DlgPrintAuthenticProc),
    ROWP("PopupPrintAuthenticSVDlg", 2178, Dlg_AuthenticationSVSetting, Prc_DlgPrintAuthenticSVProc),
    ROWP("PopupAuthenticationSettingDlg", 2171, Dlg_AuthenticationSetting, Prc_DlgAuthenticationSettingProc),
    ROWP("PopupAuthenticationSVSettingDlg", 2178, Dlg_AuthenticationSVSetting, Prc_DlgAuthenticationSVSettingProc),
    ROWP("PopupSetNupStyleDlg", 116, Dlg_SetNupStyle, Prc_DlgSetNupStyleProc),
    ROWP("PopupSetBindShiftDlg", 117, Dlg_SetBindShift, Prc_DlgSetBindShiftProc),
    ROWP("PopupSetImgShiftMFPDlg", 182, Dlg_SetImgShiftMFP, Prc_DlgSetImgShiftMFPProc),
    ROWP("PopupSetBookletStyleDlg", 134, Dlg_SetBookletStyle, Prc_DlgSetBookletStyleProc),
    ROWP("PopupPrintPositionDlg", 163, Dlg_PrintPosition, Prc_DlgPrintPositionProc),
    ROWP("PopupOverlayInfoDlg", 119, Dlg_OverlayInfo, Prc_DlgOverlayInfoProc),
    ROWP("PopupManageOvlFormDlg", 127, Dlg_ManageOvlForm, Prc_DlgManageOvlFormProc),
    ROWP("PopupWatermarkDlg", 111, Dlg_Watermark, Prc_DlgWatermarkProc),
    {"PopupDateTimePageEditDlg", 2055, DT_Dlg_DateTimePageEdit, Prc_DlgDateTimePageEditProc},
    {"PopupHeaderFooterEditDlg", 185, DT_Dlg_HeaderFooterEdit, Prc_DlgHeaderFooterEditProc},
    ROWP("PopupCopyProtectEditDlg", 2124, Dlg_CopyProtectEdit, Prc_DlgCopyProtectEditProc),
    {"PopupDateTimeFormatDlg", 2083, DT_Dlg_DateTimeFormat, Prc_DlgDateTimeFormatProc},
    ROWP("PopupCPE_CP_ColorSettingDlg", 2090, Dlg_CPE_CP_ColorSetting, Prc_DlgCPE_CP_ColorSettingProc),
    ROWP("PopupCPE_SS_ColorSettingDlg", 2103, Dlg_CPE_SS_ColorSetting, Prc_DlgCPE_SS_ColorSettingProc),
    {"PopupDistributionNumEditDlg", 183, DT_Dlg_DistributionNumEdit, Prc_DlgDistributionNumEditProc},
    ROWP("PopupColorAdjustDlg", 146, Dlg_ColorAdjust, Prc_DlgColorAdjustProc),
    ROWP("PopupFontSettingDlg", 121, Dlg_FontSetting, Prc_DlgFontSettingProc),
    ROWP("PopupICMDlg", 129, Dlg_ICM, Prc_DlgICMProc),
    ROWP("PopupColorSettingDlg", 0, Dlg_ColorSetting, Prc_DlgColorSettingProc),
    ROWP("PopupManageProfileDlg", 126, Dlg_ManageProfile, Prc_DlgManageProfileProc),
    ROWP("PopupMediaTypeDlg", 130, Dlg_MediaType, Prc_DlgMediaTypeProc),
    ROWP("PopupMediaTypeAutoDlg", 164, Dlg_MediaTypeAuto, Prc_DlgMediaTypeAutoProc),
    ROWP("PopupPerPageSettingDlg", 137, Dlg_PerPageSetting, Prc_DlgPerPageSettingProc),
    ROWP("PopupPerPageEditListNameDlg", 138, Dlg_PerPageEditListName, Prc_DlgPerPageEditListNameProc),
    ROWP("PopupPerPagePunchDlg", 139, Dlg_PerPagePunch, Prc_DlgPerPagePunchProc),
    ROWP("PopupPerPageStapleDlg", 153, Dlg_PerPageStaple, Prc_DlgPerPageStapleProc),
    ROWP("PopupTabPaperSettingsDlg", 140, Dlg_TabPaperSettings, Prc_DlgTabPaperSettingsProc),
    ROWP("PopupTabTextDetailsDlg", 141, Dlg_TabTextDetails, Prc_DlgTabTextDetailsProc),
    {"PopupConsumablesDlg", 152, DT_Dlg_Consumables, &Prc_DlgConsumablesProc},
    {"PopupAcquisitionSettingDlg", 154, DT_Dlg_AcquisitionSetting, &Prc_DlgAcquisitionSettingProc},
    {"PopupCustomPaperDlg", 115, DT_Dlg_CustomPaper, &Prc_DlgCustomPaperProc},
    ROWP("PopupInitSubDlg158", 158, Dlg_UserAuthenticationSetting, Prc_DlgUserAuthenticationSettingProc),
    ROWP("PopupInitSubDlg160", 160, Dlg_AccountTrackSetting, Prc_DlgAccountTrackSettingProc),
    ROWP("PopupInitSubDlg159", 159, Dlg_EmailAddressSetting, Prc_DlgEmailAddressSettingProc),
    ROWP("PopupVersionDlg", 186, Dlg_VersionInfo, Prc_DlgVersionInfoProc),
};
// clang-format on
#undef ROW
#undef ROWP
static_assert(std::size(kSubDlgRows) == static_cast<size_t>(SubDlg::Count));

}  // namespace

const SUBDLGROW& GetSubDlgRow(SubDlg dialog)
{
    const auto i = static_cast<size_t>(dialog);
    return kSubDlgRows[i < std::size(kSubDlgRows) ? i : 0];
}

UINT ColorSettingTemplateFor(BOOL ownSheet, int colourClass)
{
    if (ownSheet) {
        return colourClass == 1 || colourClass == 3 ? 123 : 125;
    }
    return colourClass == 1 ? 122 : colourClass == 3 ? 128 : 124;
}

UINT ColorSettingTemplate(const UICONTEXT* ctx)
{
    const MODELINFO* mi = GetModelInfo();
    return ColorSettingTemplateFor(IsUICoreInstance(ctx), mi ? mi->aFeature[MF_ColorSetting] : 0);
}

INT_PTR LaunchSubDlg(SubDlg dialog, HWND owner, LPARAM param)
{
    if (static_cast<size_t>(dialog) >= std::size(kSubDlgRows)) {
        return IDCANCEL;
    }
    const SUBDLGROW& row = GetSubDlgRow(dialog);
    if (!row.proc) {
        return IDCANCEL;
    }
    const UINT tpl = row.templateId ? row.templateId : ColorSettingTemplate(reinterpret_cast<const UICONTEXT*>(param));
    return MyDialogBox(GetDlgResInst(), owner, tpl, row.proc, param);
}

HWND CreateChildDlg(HWND owner, UINT templateId, DLGPROC proc, LPARAM param)
{
    HINSTANCE lib = GetDlgResInst();
    const TemplateIdScope scope(templateId, proc);
    proc = scope.Proc();
    OSVERSIONINFOW vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (GetVersionExW(&vi) && vi.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        if (const UINT needed = LoadDlgTemplate(lib, templateId, nullptr, 0); needed != 0) {
            std::vector<DWORD> buffer((needed + 3) / 4);
            if (LoadDlgTemplate(lib, templateId, buffer.data(), static_cast<UINT>(buffer.size() * 4)) != 0) {
                return CreateDialogIndirectParamW(lib, reinterpret_cast<LPCDLGTEMPLATEW>(buffer.data()), owner, proc,
                                                  param);
            }
        }
    }
    return CreateDialogParamW(lib, MAKEINTRESOURCEW(templateId), owner, proc, param);
}

int WINAPI FaxCoverSheet_PopupDialog() { return -1; }

int WINAPI Popup_FaxSendToDlg() { return IDCANCEL; }
