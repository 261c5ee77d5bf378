/* Ids of the e-mail address setting dialog of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_EMAIL_ADDRESS_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_EMAIL_ADDRESS_SETTING_IDS_H

#define IDD_EMAIL_ADDRESS_SETTING 159

#define IDC_EMAIL_LABEL 1879
#define IDC_EMAIL_EDIT 1880
#define IDC_EMAIL_STOP 1881 /* the address's stop icon (not drawn by the dialog) */
#define IDC_EMAIL_DEFAULT 1032

#define IDH_EMAIL_ADDRESS_SETTING 13170

#endif
