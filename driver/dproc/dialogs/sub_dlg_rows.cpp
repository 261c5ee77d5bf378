// The launcher table: every sub-dialog's launcher name, template, display table and procedure, in
// SubDlg order. It lives apart from the launch service (sub_dialogs.cpp) because it names each
// family's procedure, and the families open their dialogs through that service: the table gives
// itself to the service when the library loads (SetSubDlgRows), so the service needs no family.
#include <iterator>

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
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/dialogs/version/version_info.h"
#include "dproc/dialogs/watermark/watermark_dialog.h"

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

[[maybe_unused]] const bool g_rowsGiven = (SetSubDlgRows(kSubDlgRows), true);

}  // namespace
