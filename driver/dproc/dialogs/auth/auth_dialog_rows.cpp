// The display tables of the authentication dialogs ("Dlg_UserSetting", "Dlg_AuthenticationSetting",
// "Dlg_AuthenticationSVSetting": row 0 gives the caption) and the option table of the twenty
// authentication servers Server01 to Server20 (option ids 1 to 20), whose rows a device's names
// replace (ApplyDeviceServerNames).
#include <iterator>

#include "dproc/dialogs/auth/account_track_setting_ids.h"
#include "dproc/dialogs/auth/authentication_setting_ids.h"
#include "dproc/dialogs/auth/authentication_sv_setting_ids.h"
#include "dproc/dialogs/auth/email_address_setting_ids.h"
#include "dproc/dialogs/auth/middle_server_dlg.h"
#include "dproc/dialogs/auth/user_authentication_setting_ids.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// Each row pairs a control id with the key of its text. The table is handed on without a count, so
// the empty row must stay last; new rows go before it.
DISPSTRING g_userSetting[] = {
    {{IDD_USER_SETTING}, {}, "Dlg_UserSetting"},  {{IDC_US_SECURE_GROUP}, {}, "SecurePrintSetting"},
    {{IDC_US_ID_LABEL}, {}, "SecurePrintId"},     {{IDC_US_ID_RANGE}, {}, "SecurePrintRange"},
    {{IDC_US_PW_LABEL}, {}, "SecPassword"},       {{IDC_US_PW_RANGE}, {}, "SecPasswordRange"},
    {{IDC_US_BOX_GROUP}, {}, "BoxSave"},          {{IDC_US_BOXFILE_LABEL}, {}, "BoxFileName"},
    {{IDC_US_BOXFILE_RANGE}, {}, "BoxFileRange"}, {{IDC_US_BOXNUM_LABEL}, {}, "BoxNum"},
    {{IDC_US_BOXNUM_RANGE}, {}, "BoxNumRange"},   {},
};

// Covers both halves of the dialog, user authentication and account track. The keys of its name
// and password labels recur in g_userAuthSetting and g_accountSetting, so rewording one of those
// texts changes it in two dialogs.
DISPSTRING g_authSetting[] = {
    {{IDD_AUTHENTICATION_SETTING}, {}, "Dlg_AuthenticationSetting"},
    {{IDC_AUTH_USER_GROUP}, {}, "UserAuthentication_M"},
    {{IDC_AUTH_PUBLIC}, {}, "PublicUser"},
    {{IDC_AUTH_RECIPIENT}, {}, "RecipientUser"},
    {{IDC_AUTH_NAME_LABEL}, {}, "RecipientUserName"},
    {{IDC_AUTH_PW_LABEL}, {}, "RecipientPassword"},
    {{IDC_AUTH_SERVER}, {}, "AuthenticationSVSetting"},
    {{IDC_AUTH_ACCOUNT_GROUP}, {}, "AccountTrack_M"},
    {{IDC_AUTH_DEPT_LABEL}, {}, "DepartmentName"},
    {{IDC_AUTH_DEPTPW_LABEL}, {}, "DepartmentPassword"},
    {{IDC_AUTH_VERIFY}, {}, "Verify"},
    {},
};

// Holds labels only; the names in the server list come from the ServerSetting option rows below.
DISPSTRING g_authSVSetting[] = {
    {{IDD_AUTHENTICATION_SV_SETTING}, {}, "Dlg_AuthenticationSVSetting"},
    {{IDC_AUTHSV_SERVER_LABEL}, {}, "ServerSetting"},
    {{IDC_AUTHSV_TREE_LABEL}, {}, "TreeDomainName"},
    {{IDC_AUTHSV_EXPENSE_LABEL}, {}, "ExpenseCode"},
    {{IDC_AUTHSV_EXPENSEPW_LABEL}, {}, "ExpenseCodePassword"},
    {},
};

// The middle-server login has no template: row 0 (the caption) names no control of it.
DISPSTRING g_interim[] = {
    {{IDC_MS_CAPTION_ROW}, {}, "Dlg_InterimAuthenticSetting"},
    {{IDC_MS_PUBLIC}, {}, "InterimPublicUser"},
    {{IDOK}, {}, "InterimAuthentic_OK"},
    {{IDCANCEL}, {}, "InterimAuthentic_Cancel"},
    {},
};

// The user half of g_authSetting as a dialog of its own: the same four keys on different control
// ids.
DISPSTRING g_userAuthSetting[] = {
    {{IDD_USER_AUTHENTICATION_SETTING}, {}, "Dlg_UserAuthenticationSetting"},
    {{IDC_UA_PUBLIC}, {}, "PublicUser"},
    {{IDC_UA_RECIPIENT}, {}, "RecipientUser"},
    {{IDC_UA_NAME_LABEL}, {}, "RecipientUserName"},
    {{IDC_UA_PW_LABEL}, {}, "RecipientPassword"},
    {},
};

// The account half of g_authSetting, again with the same keys. IDC_AT_PW_NOTE has no row, as a
// note's text depends on the protection mode and is set by ApplyPasswordProtection.
DISPSTRING g_accountSetting[] = {
    {{IDD_ACCOUNT_TRACK_SETTING}, {}, "Dlg_AccountTrackSetting"},
    {{IDC_AT_NAME_LABEL}, {}, "DepartmentName"},
    {{IDC_AT_PW_LABEL}, {}, "DepartmentPassword"},
    {},
};

// A single label besides the caption.
DISPSTRING g_emailSetting[] = {
    {{IDD_EMAIL_ADDRESS_SETTING}, {}, "Dlg_EmailAddressSetting"},
    {{IDC_EMAIL_LABEL}, {}, "EmailAddress"},
    {},
};

// Writes the two digits over the zeros at positions 6 and 7: 7 gives "Server07" and 13 gives
// "Server13". Only numbers up to 99 fit this form.
constexpr OPTIONROW145 Server(int n)
{
    char key[32] = "Server00";
    key[6] = static_cast<char>('0' + n / 10);
    key[7] = static_cast<char>('0' + n % 10);
    return OptionRow<OPTIONROW145>(key, n);
}

// Order matters: ApplyDeviceServerNames matches row i with server number i + 1, so Server(1) must
// stay first and no number may be skipped. The end row, with its empty key, stops that walk.
const OPTIONROW145 kServers[] = {
    Server(1),  Server(2),  Server(3),  Server(4),  Server(5),  Server(6),  Server(7),
    Server(8),  Server(9),  Server(10), Server(11), Server(12), Server(13), Server(14),
    Server(15), Server(16), Server(17), Server(18), Server(19), Server(20), OptionEndRow<OPTIONROW145>(),
};
// Writable and as long as kServers, end row included, because a device's names and marks are
// written into rows at run time while kServers stays constant.
OPTIONROW145 g_servers[std::size(kServers)];

}  // namespace

// The definitions below give the tables of the unnamed namespace names that other sources can
// refer to.
const DispTableDef kDispTable_Dlg_UserSetting = {g_userSetting, nullptr};
const DispTableDef kDispTable_Dlg_AuthenticationSetting = {g_authSetting, nullptr};
const DispTableDef kDispTable_Dlg_AuthenticationSVSetting = {g_authSVSetting, nullptr};
const DispTableDef kDispTable_Dlg_InterimAuthenticSetting = {g_interim, nullptr};
const DispTableDef kDispTable_Dlg_EmailAddressSetting = {g_emailSetting, nullptr};
const DispTableDef kDispTable_Dlg_UserAuthenticationSetting = {g_userAuthSetting, nullptr};
const DispTableDef kDispTable_Dlg_AccountTrackSetting = {g_accountSetting, nullptr};
// Pairs the constant rows with the writable ones; both arrays must keep the same length and order.
const OptionTableRows kOptionTable_ServerSetting = TableRows(kServers, g_servers);
