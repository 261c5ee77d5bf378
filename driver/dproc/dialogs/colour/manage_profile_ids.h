/* Ids of the profile manager dialog (opened from the colour profile settings and the colour
   adjustment dialogs): its template in ZUNTAR_S and the controls the shared utilities read. Only
   #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_COLOUR_MANAGE_PROFILE_IDS_H
#define ZUNTAR_DPROC_DIALOGS_COLOUR_MANAGE_PROFILE_IDS_H

#define IDD_MANAGE_PROFILE 126
#define IDD_MANAGE_PROFILE_DRIVER 2286 /* its two halves: the driver's entries */
#define IDD_MANAGE_PROFILE_DEVICE 2287 /* and the device's profiles */

#define IDC_PROF_DEVICE_LIST 1533 /* profiles on the device (list view) */
#define IDC_PROF_DRIVER_LIST 1538 /* the driver's profile entries (list view) */
#define IDC_PROF_FILE_NAME 1543   /* the download name of the selected entry */

#endif
