/* Ids of the Quality page: its template in ZUNTAR_S and its controls.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_QUALITY_QUALITY_IDS_H
#define ZUNTAR_DPROC_PAGES_QUALITY_QUALITY_IDS_H

#define IDD_QUALITY_PAGE 105

/* Colour choice: the radio buttons with their group label, or on two-colour models the colour
   list (items 16 px) and the colour-pair list with their labels and stop icons */
#define IDC_QUALITY_COLOR_GROUP 1292
#define IDC_QUALITY_FULL_COLOR 1060
#define IDC_QUALITY_GRAYSCALE 1061
#define IDC_QUALITY_SELECT_COLOR_LABEL 1832
#define IDC_QUALITY_SELECT_COLOR 1833
#define IDC_QUALITY_SELECT_COLOR_STOP 2280
#define IDC_QUALITY_TWO_COLORS_LABEL 1834
#define IDC_QUALITY_TWO_COLORS 1835
#define IDC_QUALITY_TWO_COLORS_STOP 2220
/* Colour adjustment, colour matching (owner-drawn list box) and its details */
#define IDC_QUALITY_COLOR_ADJUST 1295
#define IDC_QUALITY_COLOR_MATCH_LABEL 1019
#define IDC_QUALITY_COLOR_MATCH 1028
#define IDC_QUALITY_COLOR_MATCH_STOP 1117
#define IDC_QUALITY_COLOR_DETAIL 1007
#define IDC_QUALITY_COLOR_DETAIL_STOP 1119
/* Resolution, halftone pattern and image compression (owner-drawn lists, items 16 px) */
#define IDC_QUALITY_RESOLUTION_LABEL 1165
#define IDC_QUALITY_RESOLUTION 1013
#define IDC_QUALITY_RESOLUTION_STOP 1297
#define IDC_QUALITY_PATTERN_LABEL 1304
#define IDC_QUALITY_PATTERN 1307
#define IDC_QUALITY_COMPRESSION_LABEL 1299
#define IDC_QUALITY_COMPRESSION 1300
/* The quality switches and their stop icons */
#define IDC_QUALITY_GLOSSY 1298
#define IDC_QUALITY_GLOSSY_STOP 2213
#define IDC_QUALITY_TONER_SAVE 1009
#define IDC_QUALITY_TONER_SAVE_STOP 1167
#define IDC_QUALITY_POINT4 2256
#define IDC_QUALITY_POINT4_STOP 2257
#define IDC_QUALITY_DIMIN_BARCODE 2258
#define IDC_QUALITY_DIMIN_BARCODE_STOP 2259
#define IDC_QUALITY_SEPARATION 1310
#define IDC_QUALITY_SEPARATION_STOP 1168
/* The font settings button and the quality option control (shown only, no action on the page) */
#define IDC_QUALITY_FONT_SETTING 1301
#define IDC_QUALITY_OPTION 1129

#endif
