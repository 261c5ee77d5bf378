/* Ids of the user authentication setting dialog of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_USER_AUTHENTICATION_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_USER_AUTHENTICATION_SETTING_IDS_H

#define IDD_USER_AUTHENTICATION_SETTING 158

#define IDC_UA_PUBLIC 1871
#define IDC_UA_RECIPIENT 1872
#define IDC_UA_NAME_LABEL 1873
#define IDC_UA_NAME_EDIT 1874
#define IDC_UA_PW_LABEL 1340
#define IDC_UA_PW_EDIT 2028 /* password-style */
#define IDC_UA_PW_NOTE 1882 /* why the password edit is off, when it is */
#define IDC_UA_DEFAULT 1032

#define IDH_USER_AUTHENTICATION_SETTING 13090

#endif
