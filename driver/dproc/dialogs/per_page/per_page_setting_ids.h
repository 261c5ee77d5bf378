/* Ids of the per-page setting dialog of the Cover Page page: its template in ZUNTAR_S (also the id of
   row 0, the caption, of "Dlg_PerPageSetting").
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PER_PAGE_PER_PAGE_SETTING_IDS_H

#define IDD_PER_PAGE_SETTING 137

#endif
