/* Ids of the Other page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_OTHER_OTHER_IDS_H
#define ZUNTAR_DPROC_PAGES_OTHER_OTHER_IDS_H

#define IDD_OTHER_PAGE 187

#endif
