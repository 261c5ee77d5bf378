/* Ids of the preset dialogs: the add dialog (template 167), the edit dialog (168), the option
   dialog (170) and the child of the preset file dialogs (169) in ZUNTAR_S, and the pictures of
   ZUNTAR_R the edit list draws. Only #define lines: the resource compiler's preprocessor reads
   this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PRESETS_EDIT_EASYSET_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PRESETS_EDIT_EASYSET_IDS_H

#define IDD_SAVE_EASYSET 167
#define IDD_EDIT_EASYSET 168
#define IDD_EASYSET_FILE 169
#define IDD_EASYSET_OPT 170

/* Shared by the add, edit and file dialogs */
#define IDC_EASYSET_NAME_LABEL 1900
#define IDC_EDIT_EASYSET_NAME 1901 /* the name of the selected preset */
#define IDC_EASYSET_USE_ICON 1902
#define IDC_EASYSET_ICON 1903 /* owner-drawn icon combo, "%03d" items */
#define IDC_EASYSET_SHARE 1904
#define IDC_EASYSET_COMMENT_LABEL 1905
#define IDC_EASYSET_COMMENT 1906
#define IDC_SAVE_EASYSET_STOP_ICON 1995

/* The edit dialog */
#define IDC_EDIT_EASYSET_LIST 1907 /* the presets (list box; item data: the entry) */
#define IDC_EDIT_EASYSET_UP 1908
#define IDC_EDIT_EASYSET_DOWN 1909
#define IDC_EDIT_EASYSET_DELETE 1910
#define IDC_EDIT_EASYSET_IMPORT 1911
#define IDC_EDIT_EASYSET_EXPORT 1912
#define IDC_EDIT_EASYSET_OPTION 1913
#define IDC_EDIT_EASYSET_SHOW 1914
#define IDC_EDIT_EASYSET_TAB 1915
#define IDC_EDIT_EASYSET_SUMMARY 1916
#define IDC_EDIT_EASYSET_LIST_LABEL 1917
#define IDC_EDIT_EASYSET_COUNT 1918
#define IDC_EDIT_EASYSET_STOP_PERSONAL 1927
#define IDC_EDIT_EASYSET_STOP_SHARED 1929

/* The option dialog: the boxes of content flags 0 to 6, the hidden flag 7 */
#define IDC_EASYSET_OPT_GROUP 1919
#define IDC_EASYSET_OPT_FIRST 1920
#define IDC_EASYSET_OPT_WMPUB 1926
#define IDC_EASYSET_OPT_PROFILE 1928
#define IDC_EASYSET_OPT_DEFAULT 1032
#define IDC_EASYSET_OPT_ALL 1033

/* The edit list's three 15 x 15 images, top to bottom, and their masks */
#define IDB_EDIT_EASYSET_LIST 10034
#define IDB_EDIT_EASYSET_LIST_MASK 10035

#endif
