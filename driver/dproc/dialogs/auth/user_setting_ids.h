/* Ids of the user setting dialog (output method details, opened from the Basic page): its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_USER_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_USER_SETTING_IDS_H

#define IDD_USER_SETTING 132

#define IDC_USER_SETTING_NOTE 2229 /* the note above the hint line */

#endif
