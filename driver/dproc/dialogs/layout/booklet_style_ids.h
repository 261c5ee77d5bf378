/* Ids of the booklet details dialog of the Layout page: its template (134 in ZUNTAR_S), its
   controls and its help topic. Only #define lines: the resource compiler's preprocessor reads this
   file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_LAYOUT_BOOKLET_STYLE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_LAYOUT_BOOKLET_STYLE_IDS_H

#define IDD_BOOKLET_STYLE 134
#define IDH_BOOKLET_STYLE 2800

#define IDC_BOOKLET_PREVIEW 1235
#define IDC_BOOKLET_GROUP 1608
#define IDC_BOOKLET_BINDING_LABEL 1586
#define IDC_BOOKLET_BINDING 1590
#define IDC_BOOKLET_BORDER 1406
#define IDC_BOOKLET_DEFAULT 1032

#endif
