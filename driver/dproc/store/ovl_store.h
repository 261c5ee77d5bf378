// The per-user store of a printer's overlay lists and of the form chooser's folder, as the list code
// and the chooser open it: the user's registry key "Software\<vendor>\<driver name>\<printer name>"
// (the printer name without its leading backslashes) or, on NT 4.0 for file mode, the section named
// by the printer name in the settings file "VXFORM.INI" of the Windows folder.
#pragma once

#include "winplat/windows.h"

struct OvlStore {
    LONG bIniMode = 0;
    HKEY hKey = nullptr;
    WCHAR szIniPath[MAX_PATH] = {};
    WCHAR szIniSection[MAX_PATH] = {};
};

// Opens the store: the settings file when `allowIni` and GetVersionExW says NT 4.0, else the key
// (made when `create`). FALSE for null names, a key path that does not fit or a key that cannot be
// had. CloseOvlStore closes what it opened.
BOOL OpenOvlStore(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, BOOL allowIni, BOOL create, OvlStore* out);
void CloseOvlStore(OvlStore* store);
// Entry "Form<n>" into `out` (cch characters), terminated at the size the store returned: FALSE when
// it is missing, of another type or does not fit.
BOOL ReadOvlStoreEntry(const OvlStore& store, DWORD n, LPWSTR out, DWORD cch);
