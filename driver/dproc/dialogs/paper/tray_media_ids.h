/* Pictures of ZUNTAR_R the tray media list draws: the orientation of the paper in a tray. Only
   #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_TRAY_MEDIA_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_TRAY_MEDIA_IDS_H

#define IDB_TRAY_MEDIA_PORTRAIT 473  /* the tray holds its paper portrait (orientation code 1) */
#define IDB_TRAY_MEDIA_LANDSCAPE 474 /* any other orientation */

#endif
