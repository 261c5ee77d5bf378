/* Ids of the Other page: its template in ZUNTAR_S and its controls.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_OTHER_OTHER_IDS_H
#define ZUNTAR_DPROC_PAGES_OTHER_OTHER_IDS_H

#define IDD_OTHER_PAGE 187
#define IDH_OTHER_PAGE 9200

/* white-background removal of presentation pages: check, stop icon */
#define IDC_OTHER_REMOVE_WHITE 2261
#define IDC_OTHER_REMOVE_WHITE_STOP 2262
/* the per-user spreadsheet job control: check, stop icon */
#define IDC_OTHER_JOB_CONTROL 2263
#define IDC_OTHER_JOB_CONTROL_STOP 2264
/* opens the version dialog */
#define IDC_OTHER_VERSION 1865

#endif
