/* Ids of the account track setting dialog of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_ACCOUNT_TRACK_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_ACCOUNT_TRACK_SETTING_IDS_H

#define IDD_ACCOUNT_TRACK_SETTING 160

#define IDC_AT_NAME_LABEL 1876
#define IDC_AT_NAME_EDIT 1870
#define IDC_AT_PW_LABEL 1340
#define IDC_AT_PW_EDIT 2029 /* password-style */
#define IDC_AT_PW_NOTE 1883 /* why the password edit is off, when it is */
#define IDC_AT_DEFAULT 1032

#define IDH_ACCOUNT_TRACK_SETTING 13140

#endif
