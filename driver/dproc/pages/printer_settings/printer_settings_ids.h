/* Ids of the Printer Settings page of the device sheet: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_PRINTER_SETTINGS_PRINTER_SETTINGS_IDS_H
#define ZUNTAR_DPROC_PAGES_PRINTER_SETTINGS_PRINTER_SETTINGS_IDS_H

#define IDD_PRINTER_SETTINGS_PAGE 157

#define IDC_PRNSET_EMF_SPOOL 2266 /* the seven switches of the device option block (check boxes) */
#define IDC_PRNSET_CONST_MSG 1106
#define IDC_PRNSET_SERVER_FORM 1238
#define IDC_PRNSET_FIRST_SHEET 1864
#define IDC_PRNSET_HARD_SECURITY 1863
#define IDC_PRNSET_VERIFY_AUTH 2189
#define IDC_PRNSET_POPUP_AUTH 2190
#define IDC_PRNSET_EMF_STOP 2289   /* stop icon of the EMF spooling switch */
#define IDC_PRNSET_USER_GROUP 1083 /* the device's user information: caption */
#define IDC_PRNSET_USER_NAME_LABEL 1085
#define IDC_PRNSET_USER_NAME 1088 /* user name (8-bit, 80 bytes) */
#define IDC_PRNSET_HOST_NAME_LABEL 1090
#define IDC_PRNSET_HOST_NAME 1093 /* host name sent in the job header (16 characters) */
#define IDC_PRNSET_USER_CODE_LABEL 1096
#define IDC_PRNSET_USER_CODE 1099    /* four-digit user code */
#define IDC_PRNSET_CUSTOM_PAPER 1232 /* opens the custom paper dialog */

#endif
