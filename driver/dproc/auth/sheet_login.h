// A sheet's one login to its device. What the pages and dialogs of a sheet read over a logged-in
// connection (the header/footer presets and the permanent setting of kind 4 that the pages show,
// the registered stamps and the colour profiles of their dialogs, the device sheet's encryption
// setting) is read over one login, the first time any of them is needed, and kept with the login's
// answer for the sheet's life (SHEETWORK::pDevLogin). No later page or dialog of the sheet logs in
// again: a refused login is not tried twice (its message is shown once, owned by the window that
// asked), so a wrong stored password counts once against an account that locks after failures.
// Only other credentials in the settings (typed in the sheet's authentication dialog) make a new
// login of their own.
#pragma once

#include "common/auth/vlnt_records.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// What the sheet's login answered. A read that failed leaves its flag 0 and its bytes zero.
struct SheetDevLogin {
    BOOL bLoggedIn;          // the device took the login (the reads below were made)
    BYTE abCredentials[32];  // the SHA-256 digest of the credentials and the address it was made with
    BOOL bHFRead;
    BYTE abHF[kVlntHeaderFooterBytes];  // permanent setting kind 5
    BOOL bKind4Read;
    BYTE abKind4[kVlntKind4Bytes];
    BOOL bStampsRead;
    BYTE abStamps[kVlntStampReplyBytes];
    BOOL bProfilesRead;
    BYTE abProfiles[kVlntProfileReplyBytes];
    BOOL bEncRead;  // the device sheet only: a secret, wiped with the record
    VLNTENCSETTING Enc;
};

// The sheet's login: made now when the sheet has none with the settings' current credentials (and
// a device address that is a host name or an IP literal), else the one kept. Null without a sheet,
// a usable address or memory; a login the device refused, or a device that did not answer, is kept
// and returned with bLoggedIn 0.
const SheetDevLogin* SheetDeviceLogin(HWND owner, const UICONTEXT* ctx);

// Wipes and frees the sheet's login record; for the sheet's end.
void FreeSheetDeviceLogin(const UICONTEXT* ctx);
