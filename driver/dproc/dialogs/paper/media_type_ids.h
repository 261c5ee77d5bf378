/* The media dialogs of the Basic page: the paper source by tray (template 130) and the media for
   automatic tray selection (template 164). Only #define lines: the resource compiler's
   preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_MEDIA_TYPE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_MEDIA_TYPE_IDS_H

#define IDD_MEDIA_TYPE 130
#define IDD_MEDIA_TYPE_AUTO 164

#define IDC_MT_DEV_GROUP 1845 /* the media the printer reports in each tray */
#define IDC_MT_DEV_LIST 1844  /* owner-drawn, read-only */
#define IDC_MT_DOC_GROUP 1846 /* the document's media per tray (130) */
#define IDC_MT_DOC_LIST 1848  /* owner-drawn report list, one selection (130) */
#define IDC_MT_TYPE_LABEL 1005
#define IDC_MT_TYPE 1003
#define IDC_MT_WEIGHT_LABEL 1084
#define IDC_MT_WEIGHT 1086
#define IDC_MT_COLOR_LABEL 1089
#define IDC_MT_COLOR 1091
#define IDC_MT_HOLE_LABEL 1097
#define IDC_MT_HOLE 1094
#define IDC_MT_COPY 1899 /* take the media the printer reports (130) */
#define IDC_MT_DEFAULT 1032
#define IDC_MT_HELP 9

#define IDH_MEDIA_TYPE 1500
#define IDH_MEDIA_TYPE_AUTO 1560

#endif
