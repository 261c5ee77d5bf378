/* Ids of the binding shift dialog of the Layout page: its template (117 in ZUNTAR_S), its controls,
   its help topic and its pictures (ZUNTAR_R). Shared by the dialog's code, its display rows, its
   template (outside/dlgres/dlg_bind_shift.rc) and its tests; only #define lines, the resource
   compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_LAYOUT_BIND_SHIFT_IDS_H
#define ZUNTAR_DPROC_DIALOGS_LAYOUT_BIND_SHIFT_IDS_H

#define IDD_BIND_SHIFT 117
#define IDH_BIND_SHIFT 2290

#define IDC_BINDSHIFT_MODE_GROUP 1410
#define IDC_BINDSHIFT_PARALLEL 1242
#define IDC_BINDSHIFT_AUTO 1243
#define IDC_BINDSHIFT_PICTURE 1591
#define IDC_BINDSHIFT_STOP_ICON 1399
#define IDC_BINDSHIFT_FRONT_LABEL 1343
#define IDC_BINDSHIFT_FRONT_EDIT 1362
#define IDC_BINDSHIFT_FRONT_SPIN 1364
#define IDC_BINDSHIFT_FRONT_RANGE 1347
#define IDC_BINDSHIFT_BACK_LABEL 1345
#define IDC_BINDSHIFT_BACK_EDIT 1365
#define IDC_BINDSHIFT_BACK_SPIN 1367
#define IDC_BINDSHIFT_BACK_RANGE 1348
#define IDC_BINDSHIFT_SAME 1423
#define IDC_BINDSHIFT_UNIT_GROUP 1409
#define IDC_BINDSHIFT_MM 1240
#define IDC_BINDSHIFT_INCH 1241
#define IDC_BINDSHIFT_DEFAULT 1032

/* The picture: a base image by mode and sheet orientation, then +0 (bound right), +1 (top) or -1
   (any other edge); each image's mask is the image id + 12. */
#define IDB_BINDSHIFT_PARALLEL_PORTRAIT 1025
#define IDB_BINDSHIFT_PARALLEL_LANDSCAPE 1028
#define IDB_BINDSHIFT_AUTO_PORTRAIT 1031
#define IDB_BINDSHIFT_AUTO_LANDSCAPE 1034
#define IDB_BINDSHIFT_MASK_OFFSET 12

#endif
