/* Ids of the Quality page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_QUALITY_QUALITY_IDS_H
#define ZUNTAR_DPROC_PAGES_QUALITY_QUALITY_IDS_H

#define IDD_QUALITY_PAGE 105

#endif
