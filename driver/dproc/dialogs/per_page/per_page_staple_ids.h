/* Ids of the per-page staple dialog: its template in ZUNTAR_S, its controls and help topics.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_STAPLE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_STAPLE_IDS_H

#define IDD_PER_PAGE_STAPLE 153
#define IDH_PER_PAGE_STAPLE 3700
#define IDH_PER_PAGE_STAPLE_MODE 3710

#define IDC_PPST_LABEL 1838
#define IDC_PPST_MODE 1047
#define IDC_PPST_DEFAULT 1032

#endif
