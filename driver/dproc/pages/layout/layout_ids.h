/* Ids of the Layout page: its template in ZUNTAR_S, its controls and the pictures of ZUNTAR_R its
   lists draw. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_LAYOUT_LAYOUT_IDS_H
#define ZUNTAR_DPROC_PAGES_LAYOUT_LAYOUT_IDS_H

#define IDD_LAYOUT_PAGE 101
#define IDH_LAYOUT_PAGE 2000

/* N-up: check, type (items 32 px), details button, stop icon */
#define IDC_LAYOUT_NUP 1779
#define IDC_LAYOUT_NUP_TYPE 1025
#define IDC_LAYOUT_NUP_STYLE 1124
#define IDC_LAYOUT_NUP_STOP 1125
/* combination: check, mode, stop icon, the group's frame */
#define IDC_LAYOUT_COMBINATION 1296
#define IDC_LAYOUT_COMBINATION_MODE 1031
#define IDC_LAYOUT_COMBINATION_STOP 1112
#define IDC_LAYOUT_COMBINATION_GROUP 2210
/* rotation, blank pages */
#define IDC_LAYOUT_ROTATE180 1289
#define IDC_LAYOUT_SKIP_BLANK 1290
#define IDC_LAYOUT_SKIP_BLANK_STOP 2279
/* chapters: check, label, edit (160 bytes), stop icon */
#define IDC_LAYOUT_CHAPTER 1294
#define IDC_LAYOUT_CHAPTER_LABEL 1035
#define IDC_LAYOUT_CHAPTER_PAGES 1147
#define IDC_LAYOUT_CHAPTER_STOP 2211
/* print type: label, list, stop icon, booklet details button */
#define IDC_LAYOUT_PRINT_TYPE_LABEL 1065
#define IDC_LAYOUT_PRINT_TYPE 1286
#define IDC_LAYOUT_PRINT_TYPE_STOP 1113
#define IDC_LAYOUT_BOOKLET 1128
/* binding: label, position, stop icon; binding shift check, button, stop icon */
#define IDC_LAYOUT_BINDING_LABEL 1049
#define IDC_LAYOUT_BINDING 1046
#define IDC_LAYOUT_BINDING_STOP 2223
#define IDC_LAYOUT_BINDING_SHIFT 1288
#define IDC_LAYOUT_BINDING_SHIFT_SET 1052
#define IDC_LAYOUT_BINDING_SHIFT_STOP 2224
/* image shift: check, button, stop icon; print position button */
#define IDC_LAYOUT_IMAGE_SHIFT 1291
#define IDC_LAYOUT_IMAGE_SHIFT_SET 1212
#define IDC_LAYOUT_IMAGE_SHIFT_STOP 2212
#define IDC_LAYOUT_PRINT_POSITION 1204

/* print types: 4 cells of 32 x 32 (landscape and portrait sheets) */
#define IDB_LAYOUT_PRINT_TYPES_LAND 449
#define IDB_LAYOUT_PRINT_TYPES_LAND_MASK 450
#define IDB_LAYOUT_PRINT_TYPES_PORT 451
#define IDB_LAYOUT_PRINT_TYPES_PORT_MASK 452
/* binding positions: 8 cells, one-sided and two-sided */
#define IDB_LAYOUT_BINDING_SIMPLEX 6069
#define IDB_LAYOUT_BINDING_SIMPLEX_MASK 6070
#define IDB_LAYOUT_BINDING_DUPLEX 6071
#define IDB_LAYOUT_BINDING_DUPLEX_MASK 6072
/* the constraint mark over a binding position */
#define IDB_LAYOUT_FORBIDDEN 779
#define IDB_LAYOUT_FORBIDDEN_MASK 780
/* combination modes: single pictures (image, mask); 963-976 pairs, 978/977, other ids 178/180 */
#define IDB_LAYOUT_COMBINATION_FIRST 963
#define IDB_LAYOUT_COMBINATION_OTHER 178
#define IDB_LAYOUT_COMBINATION_OTHER_MASK 180

#endif
