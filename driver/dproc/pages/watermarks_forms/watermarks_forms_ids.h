/* Ids of the Watermarks/Forms page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_WATERMARKS_FORMS_WATERMARKS_FORMS_IDS_H
#define ZUNTAR_DPROC_PAGES_WATERMARKS_FORMS_WATERMARKS_FORMS_IDS_H

#define IDD_WATERMARKS_FORMS_PAGE 104

/* Watermark: the switch, the ordered list, the edit button and three inert buttons. */
#define IDC_WO_WATERMARK 1208
#define IDC_WO_WMARK_LIST 1280
#define IDC_WO_WMARK_EDIT 1255
#define IDC_WO_WMARK_BTN1 1056
#define IDC_WO_WMARK_BTN2 1054
#define IDC_WO_WMARK_BTN3 1234
/* Header and footer: the switch, the device preset list, the detail button, the stop icon. */
#define IDC_WO_HEADER_FOOTER 1202
#define IDC_WO_HF_PRESET 2116
#define IDC_WO_HF_DETAIL 1162
#define IDC_WO_HF_STOP 2194
/* Copy protection. */
#define IDC_WO_COPY_PROTECT 1164
#define IDC_WO_CP_DETAIL 1166
#define IDC_WO_CP_STOP 2191
/* Date/time and page number stamps. */
#define IDC_WO_DATE_TIME 2113
#define IDC_WO_PAGE_NUMBER 2114
#define IDC_WO_STAMP_DETAIL 2115
#define IDC_WO_DATE_TIME_STOP 2192
#define IDC_WO_PAGE_NUMBER_STOP 2193
/* Overlay forms. */
#define IDC_WO_OVERLAY 1205
#define IDC_WO_OVERLAY_STOP 1219
#define IDC_WO_FORM_LIST 1326
#define IDC_WO_CREATE_FORM 1276
#define IDC_WO_FORM_ADD 1277
#define IDC_WO_DEV_FORMS 1143
#define IDC_WO_FORM_DELETE 1278
#define IDC_WO_FORM_INFO 1279
#define IDC_WO_DL_MANAGER 1210
#define IDC_WO_OVL_PAGES_LABEL 1271
#define IDC_WO_OVL_PAGES 1272
#define IDC_WO_OVL_PLACE_LABEL 1274
#define IDC_WO_OVL_PLACE 1275
#define IDC_WO_OVL_PAGES_STOP 2215
#define IDC_WO_OVL_PLACE_STOP 2216

/* The watermark list's icons (image library): the picture and its mask, 16 x 16 cells, shared above
   personal. */
#define IDB_WO_WMARK_ICONS 482
#define IDB_WO_WMARK_MASK 483

#endif
