/* Ids of the Cover Page page: its template in ZUNTAR_S, its controls and the pictures of ZUNTAR_R
   its lists draw. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_COVER_PAGE_COVER_PAGE_IDS_H
#define ZUNTAR_DPROC_PAGES_COVER_PAGE_COVER_PAGE_IDS_H

#define IDD_COVER_PAGE 113
#define IDD_COVER_PAGE_T1 112 /* the cover page of the first finisher generation */

/* Front cover: check, mode (items 32 px), tray label and tray (items 16 px), stop icons */
#define IDC_COVER_FRONT 1148
#define IDC_COVER_FRONT_MODE 1305
#define IDC_COVER_FRONT_STOP 1217
#define IDC_COVER_FRONT_TRAY_LABEL 1308
#define IDC_COVER_FRONT_TRAY 1311
#define IDC_COVER_FRONT_TRAY_STOP 1151
/* Back cover */
#define IDC_COVER_BACK 1150
#define IDC_COVER_BACK_MODE 1314
#define IDC_COVER_BACK_STOP 1152
#define IDC_COVER_BACK_TRAY_LABEL 1315
#define IDC_COVER_BACK_TRAY 1316
#define IDC_COVER_BACK_TRAY_STOP 1153
/* OHP interleave: check, the group's control, mode (items 32 px), tray label and tray */
#define IDC_COVER_OHP 1214
#define IDC_COVER_OHP_GROUP 1319
#define IDC_COVER_OHP_MODE 1320
#define IDC_COVER_OHP_STOP 1154
#define IDC_COVER_OHP_TRAY_LABEL 1321
#define IDC_COVER_OHP_TRAY 1322
#define IDC_COVER_OHP_TRAY_STOP 1155
/* Per-page settings: check, list, stop icon, the editor's button */
#define IDC_COVER_PER_PAGE 1159
#define IDC_COVER_PER_PAGE_LIST 1222
#define IDC_COVER_PER_PAGE_STOP 2214
#define IDC_COVER_PER_PAGE_EDIT 1215
/* Post-inserter covers */
#define IDC_COVER_PI_FRONT 1216
#define IDC_COVER_PI_FRONT_TRAY 1325
#define IDC_COVER_PI_FRONT_STOP 2277
#define IDC_COVER_PI_BACK 1157
#define IDC_COVER_PI_BACK_TRAY 1328
#define IDC_COVER_PI_BACK_STOP 2278

/* Pictures (image, mask): the front and back cover modes, the OHP modes, the mark over a mode the
   rules forbid */
#define IDB_COVER_FRONT_MODES 178
#define IDB_COVER_FRONT_MODES_MASK 180
#define IDB_COVER_BACK_MODES 181
#define IDB_COVER_BACK_MODES_MASK 182
#define IDB_COVER_OHP_MODES 183
#define IDB_COVER_OHP_MODES_MASK 184
#define IDB_COVER_FORBIDDEN 779
#define IDB_COVER_FORBIDDEN_MASK 780

#endif
