/* Ids of the user paper size dialog (opened from the Basic page's paper lists): its template in
   ZUNTAR_S. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_USER_PAPER_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_USER_PAPER_IDS_H

#define IDD_USER_PAPER 151

#endif
