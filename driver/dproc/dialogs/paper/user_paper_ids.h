/* Ids of the user paper size dialog (opened from the Basic page's paper lists): its template in
   ZUNTAR_S. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_USER_PAPER_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_USER_PAPER_IDS_H

#define IDD_USER_PAPER 151

#define IDC_USER_PAPER_WIDTH_LABEL 1379
#define IDC_USER_PAPER_LENGTH_LABEL 1380
#define IDC_USER_PAPER_WIDTH 1336
#define IDC_USER_PAPER_WIDTH_SPIN 1338
#define IDC_USER_PAPER_LENGTH 1337
#define IDC_USER_PAPER_LENGTH_SPIN 1339
#define IDC_USER_PAPER_WIDTH_RANGE 1273
#define IDC_USER_PAPER_LENGTH_RANGE 1411
#define IDC_USER_PAPER_UNIT 1409
#define IDC_USER_PAPER_MM 1240
#define IDC_USER_PAPER_INCH 1241
#define IDC_USER_PAPER_HELP 9

#endif
