/* Ids of the custom paper dialog of the Printer Settings page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_CUSTOM_PAPER_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_CUSTOM_PAPER_IDS_H

#define IDD_CUSTOM_PAPER 115
#define IDD_CUSTOM_PAPER_PART2 2225 /* the dialog's second part, which has a hint line of its own */

#define IDC_CUSTOM_PAPER_LIST_LABEL 1546  /* caption of the list */
#define IDC_CUSTOM_PAPER_LIST 1547        /* the custom papers (list box; item data: a CUSTOMPAPER copy) */
#define IDC_CUSTOM_PAPER_STOP 1548        /* stop icon: the list is full */
#define IDC_CUSTOM_PAPER_ADD 1549         /* add a paper */
#define IDC_CUSTOM_PAPER_DELETE 1550      /* delete the selected paper */
#define IDC_CUSTOM_PAPER_GROUP 1551       /* the selected paper's settings */
#define IDC_CUSTOM_PAPER_NAME_LABEL 1552  /* caption of the name */
#define IDC_CUSTOM_PAPER_NAME 1553        /* the name of the paper being edited */
#define IDC_CUSTOM_PAPER_WIDTH_LABEL 1554 /* width: caption, edit, spin, range hint */
#define IDC_CUSTOM_PAPER_WIDTH 1555
#define IDC_CUSTOM_PAPER_WIDTH_SPIN 1556
#define IDC_CUSTOM_PAPER_WIDTH_RANGE 1557
#define IDC_CUSTOM_PAPER_LENGTH_LABEL 1558 /* length: caption, edit, spin, range hint */
#define IDC_CUSTOM_PAPER_LENGTH 1559
#define IDC_CUSTOM_PAPER_LENGTH_SPIN 1560
#define IDC_CUSTOM_PAPER_LENGTH_RANGE 1561
#define IDC_CUSTOM_PAPER_UNIT 1409 /* unit: group, millimetres, inches */
#define IDC_CUSTOM_PAPER_MM 1240
#define IDC_CUSTOM_PAPER_INCH 1241
#define IDC_CUSTOM_PAPER_HELP 9

#endif
