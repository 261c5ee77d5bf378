/* Ids of the device-information acquisition dialog: its template 154 in ZUNTAR_S.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_PAPER_ACQUISITION_IDS_H
#define ZUNTAR_DPROC_DIALOGS_PAPER_ACQUISITION_IDS_H

#define IDD_ACQUISITION_SETTING 154

#define IDC_ACQ_AUTO 1851    /* acquire the device information automatically */
#define IDC_ACQ_GROUP 1853   /* the group of the two address kinds */
#define IDC_ACQ_PORT 1852    /* the address of the printer's port */
#define IDC_ACQ_CUSTOM 1855  /* the address typed below */
#define IDC_ACQ_ADDRESS 1857 /* the address (63 characters admitted) */

#define ACQ_ADDRESS_EDIT_CHARS 63

#endif
