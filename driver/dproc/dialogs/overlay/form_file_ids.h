/* Ids of the form file chooser's child template (the form-name row under the file dialog's own
   controls): its template in ZUNTAR_S. Only #define lines: the resource compiler's preprocessor
   reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_OVERLAY_FORM_FILE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_OVERLAY_FORM_FILE_IDS_H

#define IDD_FORM_FILE 108
#define IDC_FORM_FILE_NAME 1281
#define IDC_FORM_FILE_NAME_LABEL 1282
#define IDC_FORM_FILE_PLACEHOLDER 1119

#endif
