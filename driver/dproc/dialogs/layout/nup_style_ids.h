/* Ids of the N-up details dialog of the Layout page: its template (116 in ZUNTAR_S), its controls,
   its help topic and its pictures (ZUNTAR_R), with the N-up type strip the Layout page and the
   booklet dialog draw too. Only #define lines: the resource compiler's preprocessor reads this file. */
#ifndef ZUNTAR_DPROC_DIALOGS_LAYOUT_NUP_STYLE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_LAYOUT_NUP_STYLE_IDS_H

#define IDD_NUP_STYLE 116
#define IDH_NUP_STYLE 2200

#define IDC_NUP_PREVIEW 1235
#define IDC_NUP_TYPE_LABEL 1022
#define IDC_NUP_TYPE 1025
#define IDC_NUP_ORDER_LABEL 1404
#define IDC_NUP_ORDER 1405
#define IDC_NUP_BORDER_GROUP 1407
#define IDC_NUP_BORDER 1837
#define IDC_NUP_BORDER_KIND 1578
#define IDC_NUP_POSTER_MARGIN 1580
#define IDC_NUP_DEFAULT 1032

/* N-up types: cells of 32 x 32 one under the other (28 cells) */
#define IDB_NUP_TYPES 6050
#define IDB_NUP_TYPES_MASK 6051
/* page orders: 12 cells */
#define IDB_NUP_ORDERS 5191
#define IDB_NUP_ORDERS_MASK 5190
/* border kinds: 4 cells */
#define IDB_NUP_BORDERS 1008
#define IDB_NUP_BORDERS_MASK 1007

#endif
