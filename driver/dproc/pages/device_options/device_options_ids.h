/* Ids of the Device Options page of the device sheet: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_DEVICE_OPTIONS_DEVICE_OPTIONS_IDS_H
#define ZUNTAR_DPROC_PAGES_DEVICE_OPTIONS_DEVICE_OPTIONS_IDS_H

#define IDD_DEVICE_OPTIONS_PAGE 156

#define IDC_DEVOPT_OPTION_LIST 1078  /* the installable options (list box; item data: the option id) */
#define IDC_DEVOPT_VALUE_LABEL 1079  /* caption of the value combo */
#define IDC_DEVOPT_VALUE_COMBO 1081  /* the selected option's values (owner drawn; item data: option id) */
#define IDC_DEVOPT_OPTION_LABEL 1329 /* caption of the option list */
#define IDC_DEVOPT_TRAY_LABEL 1845   /* caption of the tray media list */
#define IDC_DEVOPT_TRAY_LIST 1844    /* one row per input tray with its media (owner-drawn list view) */
#define IDC_DEVOPT_TRAY_SETTING 1847 /* tray media settings */
#define IDC_DEVOPT_REFRESH 1062      /* ask the device now */
#define IDC_DEVOPT_ACQUISITION 1858  /* device-information acquisition dialog */
#define IDC_DEVOPT_USER_KEY 2187     /* the device uses a user-defined encryption passphrase */
#define IDC_DEVOPT_PASSPHRASE 2188   /* the passphrase */
#define IDC_DEVOPT_WEB_LABEL 1840    /* caption of the web-utility combo */
#define IDC_DEVOPT_WEB_COMBO 1841    /* web utility choice (owner drawn) */
#define IDC_DEVOPT_WEB_START 1842    /* start the chosen web utility */
#define IDC_DEVOPT_WEB_PAGE 1103     /* the device's web page */
#define IDC_DEVOPT_CONSUMABLES 1101  /* the consumables dialog */
#define IDC_DEVOPT_MARK_OPTIONS 1187 /* marks shown while the device address is empty */
#define IDC_DEVOPT_MARK_TRAYS 1190
#define IDC_DEVOPT_MARK_WEB 1191
#define IDC_DEVOPT_STOP1 1120 /* stop icons */
#define IDC_DEVOPT_STOP2 1121
#define IDC_DEVOPT_STOP3 1122
#define IDC_DEVOPT_STOP4 2222
#define IDC_DEVOPT_STOP5 2288

#endif
