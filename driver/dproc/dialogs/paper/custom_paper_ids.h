/* Ids of the custom paper dialog of the Printer Settings page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_CUSTOM_PAPER_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_CUSTOM_PAPER_IDS_H

#define IDD_CUSTOM_PAPER 115

#define IDC_CUSTOM_PAPER_LIST 1547 /* the custom papers (list box; item data: a CUSTOMPAPER copy) */

#endif
