/* Ids of the tab text details dialog: its template in ZUNTAR_S, its controls, its help topics and
   its pictures in ZUNTAR_R. Only #define lines: the resource compiler's preprocessor reads this
   file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_TAB_TEXT_DETAILS_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_TAB_TEXT_DETAILS_IDS_H

#define IDD_TAB_TEXT_DETAILS 141
#define IDH_TAB_TEXT_DETAILS 3600

#define IDC_TTD_PREVIEW 1661
#define IDC_TTD_TEXT_GROUP 1662
#define IDC_TTD_ORIENT_LABEL 1663
#define IDC_TTD_ORIENT 1664
#define IDC_TTD_POSV_LABEL 1666
#define IDC_TTD_POSV 1665
#define IDC_TTD_POSH_LABEL 1641
#define IDC_TTD_POSH 1004
#define IDC_TTD_FONT_GROUP 1667
#define IDC_TTD_FACE_LABEL 1668
#define IDC_TTD_FACE 1669
#define IDC_TTD_STYLE_LABEL 1670
#define IDC_TTD_STYLE 1671
#define IDC_TTD_SIZE_LABEL 1644
#define IDC_TTD_SIZE 1672
#define IDC_TTD_SIZE_SPIN 1673
#define IDC_TTD_TABPOS 1676
#define IDC_TTD_DEFAULT 1032

#endif
