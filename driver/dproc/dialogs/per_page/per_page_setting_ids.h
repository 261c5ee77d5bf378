/* Ids of the per-page setting dialog of the Cover Page page: its template in ZUNTAR_S (also the id of
   row 0, the caption, of "Dlg_PerPageSetting"), its controls, its help topics and its pictures in
   ZUNTAR_R. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_SETTING_IDS_H

#define IDD_PER_PAGE_SETTING 137
#define IDH_PER_PAGE_SETTING 3200

/* The list chooser */
#define IDC_PPS_LIST_GROUP 1139
#define IDC_PPS_LIST_LABEL 1087
#define IDC_PPS_LIST 1092
#define IDC_PPS_RENAME 1095
/* The rows */
#define IDC_PPS_ROWS 1539
#define IDC_PPS_UP 1612
#define IDC_PPS_DOWN 1105
#define IDC_PPS_ADD 1102
#define IDC_PPS_DELETE 1098
/* The row editor */
#define IDC_PPS_EDIT_GROUP 1284
#define IDC_PPS_PAGES_LABEL 1613
#define IDC_PPS_PAGES_EXPLAIN 2234
#define IDC_PPS_PAGES 1614
#define IDC_PPS_ATTR_LABEL 1616
#define IDC_PPS_ATTRS 1609
#define IDC_PPS_VALUE 1610
#define IDC_PPS_TABPOS_LABEL 1674
#define IDC_PPS_TABPOS 1676
#define IDC_PPS_TABTEXT_LABEL 1618
#define IDC_PPS_TABTEXT 1146
#define IDC_PPS_TABTEXT_DETAIL 1620
#define IDC_PPS_PUNCH 1107
#define IDC_PPS_STAPLE 1100
#define IDC_PPS_TABPAPER 1109
/* The sheet preview, the hint icon, an owner-drawn item never painted */
#define IDC_PPS_PREVIEW 1235
#define IDC_PPS_HINT_ICON 1015
#define IDC_PPS_BLANK 1123

/* The message that scrolls the current row into view */
#define WM_PPS_SCROLL_CURRENT 0x500

/* Pictures: the print-type icons of the rows (blank, one-sided, two-sided; tab sheet blank and
   printed), the preview backdrop tile, the tab sheet (blank, printed) and its mask */
#define IDB_PPS_BLANK 453
#define IDB_PPS_SIMPLEX 454
#define IDB_PPS_DUPLEX 456
#define IDB_PPS_TAB_BLANK 458
#define IDB_PPS_TAB_PRINTED 460
#define IDB_PPS_BACKDROP 1012
#define IDB_PPS_TAB_SHEET_BLANK 1015
#define IDB_PPS_TAB_SHEET_MASK 1016
#define IDB_PPS_TAB_SHEET 1019

/* Pictures of the tab text preview beside the tab count: the row's tab sheet printed, or blank */
#define IDB_PPS_TAB_TEXT_PRINTED 462
#define IDB_PPS_TAB_TEXT_BLANK 6077

#endif
