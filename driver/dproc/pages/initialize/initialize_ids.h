/* Ids of the Initialize page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_PAGES_INITIALIZE_INITIALIZE_IDS_H
#define ZUNTAR_DPROC_PAGES_INITIALIZE_INITIALIZE_IDS_H

#define IDD_INITIALIZE_PAGE 161

#define IDC_INIT_USER_AUTH 1866      /* check: use user authentication */
#define IDC_INIT_USER_AUTH_SET 1867  /* button: user authentication dialog (158) */
#define IDC_INIT_ACCOUNT_TRACK 1229  /* check: use account track */
#define IDC_INIT_ACCOUNT_SET 1220    /* button: account track dialog (160), several departments */
#define IDC_INIT_CODE_LABEL 1868     /* label of the code */
#define IDC_INIT_CODE 1875           /* edit: the four-digit account code, one department */
#define IDC_INIT_CODE_RANGE 1869     /* the code's range text */
#define IDC_INIT_EMAIL_NOTIFY 1218   /* check: e-mail notification */
#define IDC_INIT_EMAIL_SET 1233      /* button: e-mail address dialog (159) */
#define IDC_INIT_DRIVER_VERSION 1865 /* labelled "DriverVersion"; a click does nothing */

#endif
