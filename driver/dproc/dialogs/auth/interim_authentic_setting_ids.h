/* Ids of the middle-server login dialog. It has no template in ZUNTAR_S: the dialog is built in
   memory from the printer's middle-server setting each time it opens (middle_server_dlg.h, which
   holds its control ids), so the platform reports it with template id 0. IDD_INTERIM_AUTHENTIC_SETTING
   is the id by which it is named where the other dialogs are named by their template id (the
   scripts of zuntar printer sheet, their reports and pictures); the dialog is known by its
   public-user box (IDC_MS_PUBLIC, 999) in a dialog without a template. No template uses this id.
   Only #define lines: the resource compiler's preprocessor reads this file too. */
#ifndef ZUNTAR_DPROC_DIALOGS_AUTH_INTERIM_AUTHENTIC_SETTING_IDS_H
#define ZUNTAR_DPROC_DIALOGS_AUTH_INTERIM_AUTHENTIC_SETTING_IDS_H

#define IDD_INTERIM_AUTHENTIC_SETTING 2300
#define IDC_INTERIM_PUBLIC_USER 999

#endif
