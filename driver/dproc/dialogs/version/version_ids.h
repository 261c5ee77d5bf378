/* Ids of the version dialog (opened from the Other page): its template (186 in ZUNTAR_S) and its
   controls. Shared by the dialog's display rows, its template (outside/dlgres/dlg_version.rc) and
   its tests; only #define lines, the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_VERSION_VERSION_IDS_H
#define ZUNTAR_DPROC_DIALOGS_VERSION_VERSION_IDS_H

#define IDD_VERSION_INFO 186

#define IDC_VERSION_ICON 1224
#define IDC_VERSION_DRIVER_NAME 1225
#define IDC_VERSION_DRIVER_VERSION 1170
#define IDC_VERSION_INFO_LABEL 1176
#define IDC_VERSION_PARTS 2227
#define IDC_VERSION_NOTICE1 1171
#define IDC_VERSION_NOTICE2 1172
#define IDC_VERSION_NOTICE3 1174
#define IDC_VERSION_CLOSE 2265

#endif
