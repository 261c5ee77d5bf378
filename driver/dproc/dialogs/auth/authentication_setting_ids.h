/* Ids of the authentication setting dialog (user authentication and account track, opened from the
   Basic page and at print time): its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_AUTHENTICATION_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_AUTHENTICATION_SETTING_IDS_H

#define IDD_AUTHENTICATION_SETTING 2171

#define IDC_AUTH_USER_GROUP 2172
#define IDC_AUTH_PUBLIC 1871
#define IDC_AUTH_RECIPIENT 1872
#define IDC_AUTH_NAME_LABEL 1873
#define IDC_AUTH_NAME_EDIT 1874
#define IDC_AUTH_PW_LABEL 2173
#define IDC_AUTH_PW_EDIT 2028 /* password-style */
#define IDC_AUTH_SERVER 2174
#define IDC_AUTH_ACCOUNT_GROUP 2175
#define IDC_AUTH_DEPT_LABEL 1876
#define IDC_AUTH_DEPT_EDIT 1870
#define IDC_AUTH_DEPTPW_LABEL 2176
#define IDC_AUTH_DEPTPW_EDIT 2029 /* password-style */
#define IDC_AUTH_VERIFY 2177
#define IDC_AUTH_PW_NOTE 2187 /* why the password edits are off, when they are */

#define IDH_AUTHENTICATION_SETTING 13002

#endif
