/* Ids of the per-page list name dialog: its template in ZUNTAR_S, its controls and help topics.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_LIST_NAME_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_LIST_NAME_IDS_H

#define IDD_PER_PAGE_LIST_NAME 138
#define IDH_PER_PAGE_LIST_NAME 3410
#define IDH_PER_PAGE_LIST_NAME_EDIT 3400

#define IDC_PPLN_LABEL 1623
#define IDC_PPLN_NAME 1626
#define IDC_PPLN_DEFAULT 1032

#endif
