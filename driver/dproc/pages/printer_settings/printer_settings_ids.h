/* Ids of the Printer Settings page of the device sheet: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_PRINTER_SETTINGS_PRINTER_SETTINGS_IDS_H
#define ZUNTAR_DPROC_PAGES_PRINTER_SETTINGS_PRINTER_SETTINGS_IDS_H

#define IDD_PRINTER_SETTINGS_PAGE 157

#endif
