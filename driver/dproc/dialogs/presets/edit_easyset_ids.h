/* Ids of the preset edit dialog: its template (168 in ZUNTAR_S) and the pictures of ZUNTAR_R its
   list draws. Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PRESETS_EDIT_EASYSET_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PRESETS_EDIT_EASYSET_IDS_H

#define IDD_EDIT_EASYSET 168

#define IDC_EDIT_EASYSET_NAME 1901 /* the name of the selected preset */
#define IDC_EDIT_EASYSET_LIST 1907 /* the presets (list box; item data: the listed EASYSETNODE) */

/* The list's three 15 x 15 images, top to bottom, and their masks */
#define IDB_EDIT_EASYSET_LIST 10034
#define IDB_EDIT_EASYSET_LIST_MASK 10035

#endif
