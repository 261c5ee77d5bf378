/* Ids of the Finishing page: its template in ZUNTAR_S, its controls and the folding pictures of
   ZUNTAR_R. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_FINISHING_FINISHING_IDS_H
#define ZUNTAR_DPROC_PAGES_FINISHING_FINISHING_IDS_H

#define IDD_FINISHING_PAGE 110
#define IDH_FINISHING_PAGE 12001

/* staple and hole punch: check, position (items 16 px), stop icon */
#define IDC_FIN_STAPLE 1026
#define IDC_FIN_STAPLE_MODE 1047
#define IDC_FIN_STAPLE_STOP 2197
#define IDC_FIN_PUNCH 1029
#define IDC_FIN_PUNCH_MODE 1050
#define IDC_FIN_PUNCH_STOP 2198
/* centre staple and fold, centre erase */
#define IDC_FIN_CENTER_STAPLE 1780
#define IDC_FIN_CENTER_STAPLE_STOP 2200
#define IDC_FIN_CENTER_ERASE 1781
#define IDC_FIN_CENTER_ERASE_STOP 2201
/* folding: check, mode (items 32 px), stop icon */
#define IDC_FIN_FOLDING 1037
#define IDC_FIN_FOLDING_MODE 1053
#define IDC_FIN_FOLDING_STOP 2199
/* perfect binding, trimming */
#define IDC_FIN_ADHESIVE 1230
#define IDC_FIN_ADHESIVE_STOP 2209
#define IDC_FIN_TRIM 1044
#define IDC_FIN_TRIM_STOP 2202
/* the Layout page's combination controls: always hidden here, kept filled */
#define IDC_FIN_COMBINATION 1296
#define IDC_FIN_COMBINATION_MODE 1031
#define IDC_FIN_COMBINATION_STOP 2210
/* dividing the output into sets: check, label, count edit with its up-down, range label, stop icon */
#define IDC_FIN_DIVIDE 1182
#define IDC_FIN_DIVIDE_LABEL 1021
#define IDC_FIN_DIVIDE_COUNT 1184
#define IDC_FIN_DIVIDE_SPIN 1185
#define IDC_FIN_DIVIDE_RANGE 1186
#define IDC_FIN_DIVIDE_STOP 2203
/* output tray and output order: label, list (items 16 px), stop icon */
#define IDC_FIN_OUTPUT_TRAY_LABEL 1177
#define IDC_FIN_OUTPUT_TRAY 1179
#define IDC_FIN_OUTPUT_TRAY_STOP 2204
#define IDC_FIN_OUTPUT_ORDER_LABEL 1142
#define IDC_FIN_OUTPUT_ORDER 1144
#define IDC_FIN_OUTPUT_ORDER_STOP 2205
/* pile mode, tandem */
#define IDC_FIN_PILE_MODE 1183
#define IDC_FIN_PILE_MODE_STOP 2207
#define IDC_FIN_TANDEM 1055
#define IDC_FIN_TANDEM_STOP 2208
/* paper arrangement: label, list (items 16 px), stop icon */
#define IDC_FIN_ARRANGEMENT_LABEL 2117
#define IDC_FIN_ARRANGEMENT 2118
#define IDC_FIN_ARRANGEMENT_STOP 2206

/* folding modes: single 32 x 32 pictures (image, mask) by mode id; other ids 178/180 */
#define IDB_FOLD_Z 1002
#define IDB_FOLD_Z_MASK 1003
#define IDB_FOLD_CENTRE_IN 988
#define IDB_FOLD_CENTRE_IN_MASK 979
#define IDB_FOLD_HALF_OUT 990
#define IDB_FOLD_HALF_OUT_MASK 991
#define IDB_FOLD_LETTER_IN 992
#define IDB_FOLD_LETTER_IN_MASK 993
#define IDB_FOLD_LETTER_OUT 994
#define IDB_FOLD_LETTER_OUT_MASK 995
#define IDB_FOLD_ZIGZAG_IN 1004
#define IDB_FOLD_ZIGZAG_IN_MASK 1005
#define IDB_FOLD_ZIGZAG_OUT 1006
#define IDB_FOLD_ZIGZAG_OUT_MASK 999
#define IDB_FOLD_PARALLEL_IN 980
#define IDB_FOLD_PARALLEL_IN_MASK 981
#define IDB_FOLD_PARALLEL_OUT 982
#define IDB_FOLD_PARALLEL_OUT_MASK 983
#define IDB_FOLD_GATE_IN 984
#define IDB_FOLD_GATE_IN_MASK 985
#define IDB_FOLD_GATE_OUT 986
#define IDB_FOLD_GATE_OUT_MASK 987
#define IDB_FOLD_MLETTER_IN 998
#define IDB_FOLD_MLETTER_IN_MASK 989
#define IDB_FOLD_MLETTER_OUT 1000
#define IDB_FOLD_MLETTER_OUT_MASK 1001
#define IDB_FOLD_MHALF 996
#define IDB_FOLD_MHALF_MASK 997
#define IDB_FOLD_OTHER 178
#define IDB_FOLD_OTHER_MASK 180

#endif
