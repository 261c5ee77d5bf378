/* Ids of the overlay form management dialog of the Watermarks/Forms page: its template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_OVERLAY_MANAGE_OVL_FORM_IDS_H
#define ZUNTAR_DPROC_DIALOGS_OVERLAY_MANAGE_OVL_FORM_IDS_H

#define IDD_MANAGE_OVL_FORM 127

#endif
