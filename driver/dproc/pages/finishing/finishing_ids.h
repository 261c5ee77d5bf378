/* Ids of the Finishing page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_FINISHING_FINISHING_IDS_H
#define ZUNTAR_DPROC_PAGES_FINISHING_FINISHING_IDS_H

#define IDD_FINISHING_PAGE 110

#endif
