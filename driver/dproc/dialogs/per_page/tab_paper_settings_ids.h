/* Ids of the tab paper settings dialog: its template in ZUNTAR_S, its controls, its help topics and
   its pictures in ZUNTAR_R. Only #define lines: the resource compiler's preprocessor reads this
   file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_TAB_PAPER_SETTINGS_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_TAB_PAPER_SETTINGS_IDS_H

#define IDD_TAB_PAPER_SETTINGS 140
#define IDH_TAB_PAPER_SETTINGS 3795

#define IDC_TPS_CAPTION 1631
#define IDC_TPS_PICTURE 1633
#define IDC_TPS_PAPER_GROUP 1635
#define IDC_TPS_SIZE_LABEL 1637
#define IDC_TPS_SIZE 1000
#define IDC_TPS_COUNT_LABEL 1638
#define IDC_TPS_COUNT 1002
#define IDC_TPS_ADJUST_GROUP 1639
#define IDC_TPS_ABOVE_LABEL 1642
#define IDC_TPS_ABOVE 1645
#define IDC_TPS_ABOVE_SPIN 1646
#define IDC_TPS_ABOVE_RANGE 1647
#define IDC_TPS_BELOW_LABEL 1648
#define IDC_TPS_BELOW 1650
#define IDC_TPS_BELOW_SPIN 1651
#define IDC_TPS_BELOW_RANGE 1652
#define IDC_TPS_GAP_LABEL 1653
#define IDC_TPS_GAP 1654
#define IDC_TPS_GAP_SPIN 1659
#define IDC_TPS_GAP_RANGE 1655
#define IDC_TPS_TEXTPOS_LABEL 1657
#define IDC_TPS_TEXTPOS 1656
#define IDC_TPS_TEXTPOS_SPIN 1658
#define IDC_TPS_TEXTPOS_RANGE 1660
#define IDC_TPS_DEFAULT 1032

/* The tab sheet of the picture: two, three, four, five and any other number of tabs, one mask */
#define IDB_TPS_TABS2 463
#define IDB_TPS_TABS_OTHER 464
#define IDB_TPS_TABS_MASK 465
#define IDB_TPS_TABS3 466
#define IDB_TPS_TABS4 467
#define IDB_TPS_TABS5 468

#endif
