// The display table of the Printer Settings page ("Property_11"): row 0 names the page, then the
// switches, the user information and the custom paper button.
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/texts/disp_tables.h"

namespace {

DISPSTRING g_dispRows[] = {
    {{IDD_PRINTER_SETTINGS_PAGE}, {}, "Prop_Settings"}, {{IDC_PRNSET_EMF_SPOOL}, {}, "EMFSpool"},
    {{IDC_PRNSET_CONST_MSG}, {}, "DisplayConstMsg"},    {{IDC_PRNSET_SERVER_FORM}, {}, "UseServerForm"},
    {{IDC_PRNSET_FIRST_SHEET}, {}, "FirstSheetAll"},    {{IDC_PRNSET_HARD_SECURITY}, {}, "HardSecurityMode"},
    {{IDC_PRNSET_VERIFY_AUTH}, {}, "VerifyAuthentic"},  {{IDC_PRNSET_POPUP_AUTH}, {}, "PopupAuthenticDlg"},
    {{IDC_PRNSET_USER_GROUP}, {}, "DevUserInfo"},       {{IDC_PRNSET_USER_NAME_LABEL}, {}, "DevUserName"},
    {{IDC_PRNSET_HOST_NAME_LABEL}, {}, "HostName"},     {{IDC_PRNSET_USER_CODE_LABEL}, {}, "UserCode"},
    {{IDC_PRNSET_CUSTOM_PAPER}, {}, "SetCustomPaper"},  {},
};

}  // namespace

const DispTableDef kDispTable_Property_11 = {g_dispRows, nullptr};
