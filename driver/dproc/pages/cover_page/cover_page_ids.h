/* Ids of the Cover Page page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_COVER_PAGE_COVER_PAGE_IDS_H
#define ZUNTAR_DPROC_PAGES_COVER_PAGE_COVER_PAGE_IDS_H

#define IDD_COVER_PAGE 113
#define IDD_COVER_PAGE_T1 112 /* the cover page of the first finisher generation */

#endif
