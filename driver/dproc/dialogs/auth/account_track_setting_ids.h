/* Ids of the account track setting dialog of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_ACCOUNT_TRACK_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_ACCOUNT_TRACK_SETTING_IDS_H

#define IDD_ACCOUNT_TRACK_SETTING 160

#endif
