/* Ids of the colour profile settings dialog (templates 122, 123, 124, 125 and 128, chosen by the
   sheet and the model's colour class): the commands the user-interface library handles itself.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_COMMON_SHEET_COLOR_SETTING_DLG_IDS_H
#define ZUNTAR_COMMON_SHEET_COLOR_SETTING_DLG_IDS_H

#define IDD_COLOR_SETTING_HOSTED1 122
#define IDD_COLOR_SETTING_OWN13 123
#define IDD_COLOR_SETTING_HOSTED 124
#define IDD_COLOR_SETTING_OWN 125
#define IDD_COLOR_SETTING_HOSTED3 128
#define IDH_COLOR_SETTING 15000

#define IDC_COLSET_DL_MANAGER 1393     /* starts the profile download manager */
#define IDC_COLSET_MANAGE_PROFILE 1528 /* opens the profile manager */

/* Sent to the dialog itself after the profile manager's OK: the sheet's profile lists changed. */
#define WM_COLSET_PROFILES_CHANGED 1124

#endif
