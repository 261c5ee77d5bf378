/* Ids of the print position dialog of the Layout page: its template (163 in ZUNTAR_S), its
   controls, its help topic and its pictures (ZUNTAR_R). Shared by the dialog's code, its display
   rows, its template (outside/dlgres/dlg_print_position.rc) and its tests; only #define lines, the
   resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_LAYOUT_PRINT_POSITION_IDS_H
#define ZUNTAR_DPROC_DIALOGS_LAYOUT_PRINT_POSITION_IDS_H

#define IDD_PRINT_POSITION 163
#define IDH_PRINT_POSITION 9300

#define IDC_PRNPOS_STOP_ICON 1891
#define IDC_PRNPOS_TOP_EDGE 1892
#define IDC_PRNPOS_CENTER 1893
#define IDC_PRNPOS_BACK_EDGE 1894
#define IDC_PRNPOS_DIRECTION 1895
#define IDC_PRNPOS_PICTURE 1896
#define IDC_PRNPOS_FIXED_PICTURE 1897
#define IDC_PRNPOS_DEFAULT 1032

#define IDB_PRNPOS_TOP_EDGE 469
#define IDB_PRNPOS_TOP_EDGE_MASK 470
#define IDB_PRNPOS_FEED 471
#define IDB_PRNPOS_FEED_MASK 472
#define IDB_PRNPOS_CENTER 1020
#define IDB_PRNPOS_CENTER_MASK 1021
#define IDB_PRNPOS_BACK_EDGE 1022
#define IDB_PRNPOS_BACK_EDGE_MASK 1023

#endif
