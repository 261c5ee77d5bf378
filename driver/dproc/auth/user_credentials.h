// The user's stored credentials of a printer (authentication, account and secure print; the
// per-user store of common/settings/cred_store.h) and the settings that carry them.
#pragma once

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// The calling user's stored user type, user name and password and account name and password into
// the settings (the passwords in the settings' stored form). TRUE when all three parts of the
// store were read; values the store lacks leave their fields as they were. FALSE for null.
BOOL LoadUserCredentials(HANDLE printer, LPCWSTR vendor, OEMDEV* oem);
// The settings' credentials as the calling user's stored ones. Not built yet: nothing is stored
// and the result is FALSE.
BOOL SaveUserCredentials(HANDLE printer, LPCWSTR vendor, const OEMDEV* oem);
