/* Ids of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_INITIALIZE_INITIALIZE_IDS_H
#define ZUNTAR_DPROC_PAGES_INITIALIZE_INITIALIZE_IDS_H

#define IDD_INITIALIZE_PAGE 161

#endif
