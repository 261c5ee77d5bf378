/* Ids of the consumables dialog: its template 152 in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_CONSUMABLES_CONSUMABLES_IDS_H
#define ZUNTAR_DPROC_DIALOGS_CONSUMABLES_CONSUMABLES_IDS_H

#define IDD_CONSUMABLES 152

#define IDC_CONSUM_REFRESH 1782  /* ask the device again */
#define IDC_CONSUM_SUPPLIES 1783 /* the supplies page */
#define IDC_CONSUM_SLOTS 12      /* slots 1 to 12 */
/* Slot k (1-12): label 1780 + 4k, status 1781 + 4k, level bar 1782 + 4k, percentage 1783 + 4k. */
#define IDC_CONSUM_LABEL(k) (1780 + 4 * (k))
#define IDC_CONSUM_STATUS(k) (1781 + 4 * (k))
#define IDC_CONSUM_BAR(k) (1782 + 4 * (k))
#define IDC_CONSUM_PERCENT(k) (1783 + 4 * (k))

#endif
