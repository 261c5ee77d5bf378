/* Ids of the print position dialog of the Layout page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_LAYOUT_PRINT_POSITION_IDS_H
#define ZUNTAR_DPROC_DIALOGS_LAYOUT_PRINT_POSITION_IDS_H

#define IDD_PRINT_POSITION 163

#endif
