/* Ids of the Version page: its template in ZUNTAR_S. Its controls are those of the version dialog
   (dproc/dialogs/version/version_ids.h), which shows the same texts.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_VERSION_VERSION_PAGE_IDS_H
#define ZUNTAR_DPROC_PAGES_VERSION_VERSION_PAGE_IDS_H

#define IDD_VERSION_PAGE 106

#endif
