/* Ids of the Watermarks/Forms page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_WATERMARKS_FORMS_WATERMARKS_FORMS_IDS_H
#define ZUNTAR_DPROC_PAGES_WATERMARKS_FORMS_WATERMARKS_FORMS_IDS_H

#define IDD_WATERMARKS_FORMS_PAGE 104

#endif
