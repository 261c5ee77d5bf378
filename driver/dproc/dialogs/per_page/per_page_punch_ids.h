/* Ids of the per-page hole-punch dialog: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_PUNCH_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_PUNCH_IDS_H

#define IDD_PER_PAGE_PUNCH 139

#endif
