/* Ids of the Layout page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_LAYOUT_LAYOUT_IDS_H
#define ZUNTAR_DPROC_PAGES_LAYOUT_LAYOUT_IDS_H

#define IDD_LAYOUT_PAGE 101

#endif
