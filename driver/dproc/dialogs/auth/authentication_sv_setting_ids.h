/* Ids of the authentication server dialog (opened from the authentication setting dialog): its
   template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_AUTHENTICATION_SV_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_AUTHENTICATION_SV_SETTING_IDS_H

#define IDD_AUTHENTICATION_SV_SETTING 2178

#define IDC_AUTHSV_SERVER_LABEL 2179
#define IDC_AUTHSV_SERVER_COMBO 2180 /* owner-drawn */
#define IDC_AUTHSV_TREE_LABEL 2181
#define IDC_AUTHSV_TREE_EDIT 2182
#define IDC_AUTHSV_EXPENSE_LABEL 2183
#define IDC_AUTHSV_EXPENSE_EDIT 2184
#define IDC_AUTHSV_EXPENSEPW_LABEL 2185
#define IDC_AUTHSV_EXPENSEPW_EDIT 2186 /* password-style */
#define IDC_AUTHSV_PW_NOTE 2188        /* why the password edit is off, when it is */

#define IDH_AUTHENTICATION_SV_SETTING 13200

#endif
