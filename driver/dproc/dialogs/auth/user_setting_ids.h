/* Ids of the user setting dialog (secure print and box details, opened from the Basic page): its
   template in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_USER_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_USER_SETTING_IDS_H

#define IDD_USER_SETTING 132

#define IDC_US_SECURE_GROUP 1576
#define IDC_US_ID_LABEL 1394
#define IDC_US_ID_EDIT 1424
#define IDC_US_ID_RANGE 1395
#define IDC_US_PW_LABEL 1340
#define IDC_US_PW_EDIT 2027 /* password-style */
#define IDC_US_PW_RANGE 1422
#define IDC_US_BOX_GROUP 1415
#define IDC_US_BOXFILE_LABEL 1396
#define IDC_US_BOXFILE_EDIT 1421
#define IDC_US_BOXFILE_RANGE 2119
#define IDC_US_BOXNUM_LABEL 1341
#define IDC_US_BOXNUM_EDIT 1419
#define IDC_US_BOXNUM_RANGE 1397
#define IDC_US_DEFAULT 1032
#define IDC_USER_SETTING_NOTE_ICON 2228
#define IDC_USER_SETTING_NOTE 2229 /* the note above the hint line */
#define IDC_US_PW_NOTE 2230        /* why the password edit is off, when it is */

#define IDH_USER_SETTING 1291

#endif
