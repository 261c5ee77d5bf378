// The user's stored credentials of a printer (authentication, account and secure print; the
// per-user store of common/settings/cred_store.h) and the settings that carry them.
#pragma once

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// The calling user's stored credentials into the settings (the passwords in the settings' stored
// form): what the store lacks becomes the public user, server 1 and empty fields. TRUE when all
// three parts of the store were read completely (the first use creates them and answers FALSE).
// FALSE for null settings (nothing changed).
BOOL LoadUserCredentials(HANDLE printer, LPCWSTR vendor, OEMDEV* oem);
// The settings' credentials as the calling user's stored ones (cred_store.h: the passwords
// re-enciphered, never in the clear). TRUE when every value was written.
BOOL SaveUserCredentials(HANDLE printer, LPCWSTR vendor, const OEMDEV* oem);
