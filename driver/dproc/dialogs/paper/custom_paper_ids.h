/* Ids of the custom paper dialog of the Printer Settings page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_CUSTOM_PAPER_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_CUSTOM_PAPER_IDS_H

#define IDD_CUSTOM_PAPER 115
#define IDD_CUSTOM_PAPER_PART2 2225 /* the dialog's second part, which has a hint line of its own */

#define IDC_CUSTOM_PAPER_LIST 1547 /* the custom papers (list box; item data: a CUSTOMPAPER copy) */
#define IDC_CUSTOM_PAPER_NAME 1553 /* the name of the paper being edited */

#endif
