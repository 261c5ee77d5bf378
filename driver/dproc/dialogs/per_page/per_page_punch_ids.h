/* Ids of the per-page hole-punch dialog: its template in ZUNTAR_S, its controls and help topics.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_PUNCH_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_PUNCH_IDS_H

#define IDD_PER_PAGE_PUNCH 139
#define IDH_PER_PAGE_PUNCH 3500
#define IDH_PER_PAGE_PUNCH_KIND 3510

#define IDC_PPPU_LABEL 1628
#define IDC_PPPU_KIND 1050
#define IDC_PPPU_DEFAULT 1032

#endif
