/* Ids of the user authentication setting dialog of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_USER_AUTHENTICATION_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_USER_AUTHENTICATION_SETTING_IDS_H

#define IDD_USER_AUTHENTICATION_SETTING 158

#endif
