/* Ids of the font settings dialog (opened from the Quality page): its template (121 in ZUNTAR_S)
   and its controls. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_FONT_FONT_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_FONT_FONT_SETTING_IDS_H

#define IDD_FONT_SETTING 121

#define IDC_FONTSET_DOWNLOAD_LABEL 1490
#define IDC_FONTSET_DOWNLOAD 1491   /* download method (owner-drawn, items 16 px) */
#define IDC_FONTSET_SUBSTITUTE 1492 /* replace TrueType fonts by printer fonts */
#define IDC_FONTSET_TABLE_GROUP 1493
#define IDC_FONTSET_TT_HEADING 1494
#define IDC_FONTSET_PRN_HEADING 1495 /* its left edge is the list's second column */
#define IDC_FONTSET_FACES 1496       /* the TrueType faces (owner-drawn list, items 16 px) */
#define IDC_FONTSET_EDIT_GROUP 1497
#define IDC_FONTSET_FACE_LABEL 1498
#define IDC_FONTSET_FACE 1499
#define IDC_FONTSET_PRN_LABEL 1500
#define IDC_FONTSET_PRN_FONT 1283 /* the resident font of the selected face; "<Not use>" first */
#define IDC_FONTSET_SEPARATOR 1069
#define IDC_FONTSET_DEFAULT 1032

#endif
