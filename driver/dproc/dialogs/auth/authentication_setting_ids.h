/* Ids of the authentication setting dialog (user authentication and account track, opened from the
   Basic page and at print time): its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_AUTHENTICATION_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_AUTHENTICATION_SETTING_IDS_H

#define IDD_AUTHENTICATION_SETTING 2171

#endif
