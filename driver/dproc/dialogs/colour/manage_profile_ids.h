/* Ids of the profile manager dialog (opened from the colour profile settings and the colour
   adjustment dialogs): its template in ZUNTAR_S and its controls. Only #define lines: the resource
   compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_COLOUR_MANAGE_PROFILE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_COLOUR_MANAGE_PROFILE_IDS_H

#define IDD_MANAGE_PROFILE 126
#define IDD_MANAGE_PROFILE_DRIVER 2286 /* its two halves: the driver's entries */
#define IDD_MANAGE_PROFILE_DEVICE 2287 /* and the device's profiles */
#define IDH_MANAGE_PROFILE 6900

#define IDC_PROF_TAB 1531
#define IDC_PROF_DEVICE_LABEL 1532
#define IDC_PROF_DEVICE_LIST 1533 /* profiles on the device (list view) */
#define IDC_PROF_ADD 1534
#define IDC_PROF_ADD_ALL 1535
#define IDC_PROF_REMOVE 1536
#define IDC_PROF_DRIVER_LABEL 1537
#define IDC_PROF_DRIVER_LIST 1538 /* the driver's profile entries (list view) */
#define IDC_PROF_NEW 1540
#define IDC_PROF_EDIT_GROUP 1541
#define IDC_PROF_FILE_NAME_LABEL 1542
#define IDC_PROF_FILE_NAME 1543 /* the download name of the selected entry */
#define IDC_PROF_PROF_NAME_LABEL 1544
#define IDC_PROF_PROF_NAME 1545
#define IDC_PROF_LOCATION_LABEL 1621
#define IDC_PROF_LOCATION 1624
#define IDC_PROF_STOP_ICON 1640

#define IDB_PROF_DEVICE 188 /* the mark of a profile stored on the device, and its mask */
#define IDB_PROF_DEVICE_MASK 189

#endif
