/* The paper-source-tray setting dialog of ZUNTAR_D (templates 155, 165, 166 of ZUNTAR_S), opened
   from button 1847 of the Device Options page (template 156). Only #define lines: the resource
   compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DDPROC_DIALOGS_TRAY_TRAY_DLG_IDS_H
#define ZUNTAR_DDPROC_DIALOGS_TRAY_TRAY_DLG_IDS_H

#define IDD_TRAY_SETTING_TYPE1 155 /* size, orientation, type, weight, colour, pre-punched */
#define IDD_TRAY_SETTING_TYPE2 165 /* no weight */
#define IDD_TRAY_SETTING_TYPE3 166 /* size, orientation, type */
#define IDD_DEVICE_OPTIONS_PAGE 156
#define IDC_TRAY_SETTING_BUTTON 1847

#define IDC_TRAYDLG_GROUP 1845
#define IDC_TRAYDLG_LIST 1844
#define IDC_TRAYDLG_SIZE_LABEL 1859
#define IDC_TRAYDLG_SIZE 1860
#define IDC_TRAYDLG_ORIENT_LABEL 1861
#define IDC_TRAYDLG_ORIENT 1862
#define IDC_TRAYDLG_TYPE_LABEL 1005
#define IDC_TRAYDLG_TYPE 1003
#define IDC_TRAYDLG_TYPE_STOP 1108 /* stop icon of the media type (owner-drawn, shown by the rules) */
#define IDC_TRAYDLG_WEIGHT_LABEL 1084
#define IDC_TRAYDLG_WEIGHT 1086
#define IDC_TRAYDLG_COLOR_LABEL 1089
#define IDC_TRAYDLG_COLOR 1091
#define IDC_TRAYDLG_HOLE_LABEL 1097
#define IDC_TRAYDLG_HOLE 1094
#define IDC_TRAYDLG_HELP 9

#define IDH_TRAY_SETTING 7300

#endif
