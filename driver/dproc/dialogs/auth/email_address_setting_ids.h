/* Ids of the e-mail address setting dialog of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_EMAIL_ADDRESS_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_EMAIL_ADDRESS_SETTING_IDS_H

#define IDD_EMAIL_ADDRESS_SETTING 159

#endif
