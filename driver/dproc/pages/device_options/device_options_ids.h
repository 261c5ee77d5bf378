/* Ids of the Device Options page of the device sheet: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_DEVICE_OPTIONS_DEVICE_OPTIONS_IDS_H
#define ZUNTAR_DPROC_PAGES_DEVICE_OPTIONS_DEVICE_OPTIONS_IDS_H

#define IDD_DEVICE_OPTIONS_PAGE 156

#define IDC_DEVOPT_OPTION_LIST 1078 /* the installable options (list box; item data: the option id) */

#endif
