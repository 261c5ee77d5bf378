/* Ids of the overlay selection dialog of the Watermarks/Forms page: its template (119 in ZUNTAR_S),
   its controls and help topics. Only #define lines: the resource compiler's preprocessor reads this
   file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_OVERLAY_OVERLAY_INFO_IDS_H
#define ZUNTAR_DPROC_DIALOGS_OVERLAY_OVERLAY_INFO_IDS_H

#define IDD_OVERLAY_INFO 119
#define IDH_OVERLAY_INFO 4010

#define IDC_OVLINFO_SELECT_LABEL 2122
#define IDC_OVLINFO_LIST 1326
#define IDC_OVLINFO_GROUP 1435
#define IDC_OVLINFO_PANE 1436
#define IDC_OVLINFO_PREV 1437
#define IDC_OVLINFO_NEXT 1438
#define IDC_OVLINFO_BROWSE 1277
#define IDC_OVLINFO_DELETE 1278
#define IDC_OVLINFO_METHOD_LABEL 2123
#define IDC_OVLINFO_PAGES_LABEL 1271
#define IDC_OVLINFO_PAGES 1272
#define IDC_OVLINFO_PLACEMENT_LABEL 1274
#define IDC_OVLINFO_PLACEMENT 1275
#define IDC_OVLINFO_DEFAULT 1032

#endif
