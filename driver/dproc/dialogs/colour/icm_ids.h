/* Ids of the ICM dialog (opened from the Quality page): its template (129 in ZUNTAR_S) and its
   controls. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_COLOUR_ICM_IDS_H
#define ZUNTAR_DPROC_DIALOGS_COLOUR_ICM_IDS_H

#define IDD_ICM 129

#define IDC_ICM_METHOD_GROUP 1381
#define IDC_ICM_HOST 1355          /* method 2 (also shown for 1, none) */
#define IDC_ICM_PRINTER 1356       /* method 3 */
#define IDC_ICM_PRINTER_CALIB 1357 /* method 4 */
#define IDC_ICM_INTENT_GROUP 1382
#define IDC_ICM_PICTURES 1358 /* intent 2 */
#define IDC_ICM_GRAPHICS 1359 /* intent 1 */
#define IDC_ICM_PROOF 1360    /* intent 3 */
#define IDC_ICM_MATCH 1361    /* intent 4 */
#define IDC_ICM_STOP 1464
#define IDC_ICM_SEPARATOR 1069
#define IDC_ICM_DEFAULT 1032

#endif
